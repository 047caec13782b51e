/*
 * Builds PDF text by appending objects and noting where each begins, then closes each revision
 * with a cross-reference section, trailer and startxref worked out from those offsets. Object
 * records the newest offset of each number and queues an entry in listed_. EndRevision turns the
 * queued entries into a table in the chosen layout, links it to the section before with /Prev, and
 * clears the queue, so each revision lists only what it wrote. MergedPdf and RevisedPdf build
 * whole files this way, and XrefKeywords counts the sections a text could begin.
 */
#include "support/pdf_text.h"

#include <cstdio>

PdfText::PdfText(const PdfLayout& layout, const std::string& header) : layout_(layout)
{
    // A binary comment after the header, as writers put it.
    text_ = header + layout_.eol + "%\xE2\xE3\xCF\xD3" + layout_.eol;
}

void PdfText::Object(int number, const std::string& body, int generation, bool listed)
{
    // Taken before anything is appended, so the offset points at the "n g obj" line.
    offsets_[number] = text_.size();
    if (listed)
        ListAt(number, text_.size(), generation);
    text_ += std::to_string(number) + " " + std::to_string(generation) + " obj" + layout_.eol + body + layout_.eol +
             "endobj" + layout_.eol;
}

void PdfText::ListAt(int number, size_t offset, int generation, char type)
{
    // Listing the same number again in one revision replaces the earlier entry.
    listed_[number] = Entry{offset, generation, type};
}

std::string PdfText::EntryLine(size_t offset, int generation, char type) const
{
    char line[32];
    // Offset, generation and type make 18 bytes, and entryEnd adds the last two of 20; offset 15,
    // generation 0 gives "0000000015 00000 n" then " \n".
    std::snprintf(line, sizeof(line), "%010u %05d %c", static_cast<unsigned>(offset), generation, type);
    return line + layout_.entryEnd;
}

size_t PdfText::EndRevision(const std::string& trailerEntries)
{
    const size_t at = text_.size();
    // A copy, so object 0's free entry goes into this table alone.
    std::map<int, Entry> listed = listed_;
    // Only the first section lists object 0, the head of the free list, with generation 65535.
    if (sections_.empty())
        listed[0] = Entry{0, 65535, 'f'};
    std::string table = "xref" + layout_.eol;
    if (layout_.gapsFree) {
        // Numbers missing below the highest become free entries; objects 0, 1 and 3 give the
        // subsection "0 4" with entry 2 free.
        const int last = listed.rbegin()->first;
        table += "0 " + std::to_string(last + 1) + layout_.eol;
        for (int n = 0; n <= last; ++n) {
            const auto it = listed.find(n);
            table += it == listed.end() ? EntryLine(0, 65535, 'f')
                                        : EntryLine(it->second.offset, it->second.generation, it->second.type);
        }
    } else {
        for (auto run = listed.begin(); run != listed.end();) {
            auto end = run;
            int count = 0;
            // Extends the run while the numbers follow one another; objects 0, 1, 2 and 5 give "0
            // 3" and then "5 1".
            for (int n = run->first; end != listed.end() && end->first == n; ++end, ++n)
                ++count;
            table += std::to_string(run->first) + " " + std::to_string(count) + layout_.eol;
            for (; run != end; ++run)
                table += EntryLine(run->second.offset, run->second.generation, run->second.type);
        }
    }
    std::string prev;
    if (!sections_.empty())
        prev = " /Prev " + std::to_string(sections_.back());
    text_ += table + "trailer" + layout_.eol + "<<" + trailerEntries + prev + " >>" + layout_.eol + "startxref" +
             layout_.eol + std::to_string(at) + layout_.eol + "%%EOF" + layout_.eol;
    sections_.push_back(at);
    // Cleared so the next revision lists only the objects it writes.
    listed_.clear();
    return at;
}

PdfLayout PdftkLayout()
{
    PdfLayout layout;
    layout.gapsFree = true;
    return layout;
}

std::string MergedPdf(int pages, const PdfLayout& layout, const std::string& count,
                      const std::map<int, std::string>& extra, const std::string& sep)
{
    PdfText pdf(layout);
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += (i > 0 ? " " : "") + std::to_string(3 + 2 * i) + " 0 R";
    const std::string& eol = layout.eol;
    pdf.Object(1, "<<" + sep + "/Kids [" + kids + "]" + sep + "/Type" + sep + "/Pages" + sep + "/Count" + sep +
                      (count.empty() ? std::to_string(pages) : count) + sep + ">>");
    for (int i = 0; i < pages; ++i) {
        const std::string content = "BT /F1 24 Tf 30 90 Td (scan page " + std::to_string(i + 1) + ") Tj ET";
        pdf.Object(3 + 2 * i, "<<" + eol + "/Type /Page" + eol + "/Parent 1 0 R" + eol + "/MediaBox [0 0 595 842]" +
                                  eol + "/Contents " + std::to_string(4 + 2 * i) + " 0 R" + eol + ">>");
        // A stream's data never begins after a CR alone.
        const std::string afterStream = eol == "\r" ? "\r\n" : eol;
        // /Length counts only the content bytes, not the line end before endstream.
        pdf.Object(4 + 2 * i, "<</Length " + std::to_string(content.size()) + ">>stream" + afterStream + content +
                                  eol + "endstream");
    }
    // With 2 pages the catalog is 7 and the info 8, so /Size starts at 9.
    const int catalog = 3 + 2 * pages;
    pdf.Object(catalog, "<<" + sep + "/Type" + sep + "/Catalog" + sep + "/Pages" + sep + "1 0 R" + sep + ">>");
    pdf.Object(catalog + 1, "<<" + eol + "/Producer (pdftk-java 3.3.3)" + eol + ">>");
    int size = catalog + 2;
    for (const auto& object : extra) {
        pdf.Object(object.first, object.second);
        // An extra object past the info raises /Size to one more than its number.
        size = object.first >= size ? object.first + 1 : size;
    }
    pdf.EndRevision(eol + eol + "/Info " + std::to_string(catalog + 1) + " 0 R" + eol +
                    "/ID [<c8a4dd6f982ab75062a43c37170c8965><5f47d42c972b8ebc0a9a8331adcb70e6>]" + eol + "/Root " +
                    std::to_string(catalog) + " 0 R" + eol + "/Size " + std::to_string(size) + eol);
    return pdf.text();
}

PdfText RevisedPdf(int revisions)
{
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>";
    PdfText pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
    for (int n = 3; n <= 5; ++n)
        pdf.Object(n, page);
    pdf.EndRevision(" /Size 6 /Root 1 0 R");
    // Later revisions write only new and changed objects; the others are reached through /Prev.
    if (revisions >= 2) {
        for (int n = 6; n <= 7; ++n)
            pdf.Object(n, page);
        pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R] /Count 5 >>");
        pdf.EndRevision(" /Size 8 /Root 1 0 R");
    }
    if (revisions >= 3) {
        // /Count is now a reference to object 9, whose body is the number itself.
        pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R 8 0 R] /Count 9 0 R >>");
        pdf.Object(8, page);
        pdf.Object(9, "6");
        pdf.EndRevision(" /Size 10 /Root 1 0 R");
    }
    return pdf;
}

int XrefKeywords(const std::string& text)
{
    int keywords = 0;
    for (size_t at = text.find("xref"); at != std::string::npos; at = text.find("xref", at + 1))
        keywords += at < 5 || text.compare(at - 5, 5, "start") != 0 ? 1 : 0;
    return keywords;
}
