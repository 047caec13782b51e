#pragma once
// The bytes of PDF files as writers lay them out, built revision by
// revision with the offsets a writer works out, for the tests of the page
// count reader; nothing here is counted by hand.
#include <map>
#include <string>
#include <vector>

// How a writer lays out the file's structure.
struct PdfLayout {
    std::string eol = "\n";        // ends each line of the structure
    std::string entryEnd = " \n";  // the last two of each entry's 20 bytes
    // One subsection from 0 to the highest object, the numbers between as
    // free entries, as pdftk writes it; else one subsection for each run of
    // numbers.
    bool gapsFree = false;
};

class PdfText {
public:
    explicit PdfText(const PdfLayout& layout = PdfLayout(), const std::string& header = "%PDF-1.4");

    // "n g obj", the body, "endobj"; listed in the next section where
    // listed, at its offset or at the one given.
    void Object(int number, const std::string& body, int generation = 0, bool listed = true);
    // Lists the object in the next section at that offset; type 'f' lists
    // it as free.
    void ListAt(int number, size_t offset, int generation = 0, char type = 'n');
    void Raw(const std::string& bytes) { text_ += bytes; }

    // Ends a revision: a section listing the objects of this revision (the
    // first also lists object 0 as free), the trailer of the entries given
    // with /Prev to the section before, startxref and %%EOF. The section's
    // offset.
    size_t EndRevision(const std::string& trailerEntries);

    const std::string& text() const { return text_; }
    size_t size() const { return text_.size(); }
    // The offset of the newest version of the object.
    size_t OffsetOf(int number) const { return offsets_.at(number); }
    const std::vector<size_t>& sections() const { return sections_; }

private:
    struct Entry {
        size_t offset;
        int generation;
        char type;
    };
    std::string EntryLine(size_t offset, int generation, char type) const;

    PdfLayout layout_;
    std::string text_;
    std::map<int, size_t> offsets_;
    std::map<int, Entry> listed_;
    std::vector<size_t> sections_;
};

// A merged file as pdftk lays it out: the page tree (object 1) lists its
// pages before /Count, each page (3, 5, ...) is followed by its content
// stream, then the catalog and the info; object 2 is a free gap; the
// trailer names /Info, /ID, /Root and /Size, one entry a line. The text
// after /Count is count where given, else the number of pages; extra
// objects come before the table; sep stands between the tokens of the
// page tree and the catalog.
std::string MergedPdf(int pages, const PdfLayout& layout, const std::string& count = "",
                      const std::map<int, std::string>& extra = {}, const std::string& sep = "\n");
// pdftk's layout: one subsection, gaps free, "\n" line ends.
PdfLayout PdftkLayout();

// Three scanned pages (3 to 5, the page tree 2, the catalog 1); a second
// revision adds two pages and writes the page tree again with /Count 5,
// not the catalog, which lies in the oldest section alone; a third adds a
// page and moves /Count 6 into an object of its own (9). As many
// revisions as asked, 1 to 3.
PdfText RevisedPdf(int revisions);

// How many classic sections could begin in the text: its "xref" keywords,
// not counting those of "startxref". A reader that never reads a section
// twice begins to read at most one more than this.
int XrefKeywords(const std::string& text);
