#include "sys/pdf_page_count.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "sys/pdf_syntax.h"

namespace {

// Where startxref may stand: writers put it at the very end, some followed
// by a line or a few bytes after %%EOF.
const std::int64_t kTail = 1024;
// Each entry of a table takes 20 bytes, whatever line end its writer gives
// it (" \r", " \n" or "\r\n").
const std::int64_t kEntrySize = 20;

struct Subsection {
    std::int64_t first;
    std::int64_t count;
    std::int64_t entries;  // where its first entry begins
};

// A classic cross-reference section with what its trailer says.
struct Section {
    std::int64_t at = 0;
    std::vector<Subsection> subsections;
    std::int64_t prev = -1;  // the older section, -1 for none
    bool hybrid = false;     // some objects are listed in a stream instead
    PdfValue root;
};

struct Document {
    Document(const PdfBytes& bytes, PdfReadStats& stats) : source(bytes, stats) {}
    PdfSource source;
    std::vector<Section> sections;  // the newest first, each older one as /Prev leads
};

// The offset after the last "startxref" of the tail, which must be
// followed by %%EOF; -1 where there is none, or it lies outside the file.
std::int64_t StartXref(PdfSource& source)
{
    const std::int64_t size = source.Size();
    std::string tail;
    for (std::int64_t i = size > kTail ? size - kTail : 0; i < size; ++i) {
        const int c = source.At(i);
        if (c < 0)
            return -1;
        tail += static_cast<char>(c);
    }
    const size_t key = tail.rfind("startxref");
    if (key == std::string::npos)
        return -1;
    size_t i = key + 9;
    while (i < tail.size() && IsPdfWhite(tail[i]))
        ++i;
    std::int64_t offset = 0;
    const size_t digits = i;
    for (; i < tail.size() && tail[i] >= '0' && tail[i] <= '9'; ++i) {
        const int d = tail[i] - '0';
        if (offset > (INT64_MAX - d) / 10)
            return -1;
        offset = offset * 10 + d;
    }
    if (i == digits || offset >= size)
        return -1;
    while (i < tail.size() && IsPdfWhite(tail[i]))
        ++i;
    return tail.compare(i, 5, "%%EOF") == 0 ? offset : -1;
}

// Reads the section that begins at offset: where its subsections' entries
// lie (none of them is read yet) and its trailer. False where no classic
// section begins exactly there, where it was read before (a loop of /Prev)
// or where its trailer is damaged.
bool LoadSection(Document& doc, std::int64_t at)
{
    int& sections = doc.source.Stats().sections;
    if (sections == kPdfMaxSections)
        return false;
    ++sections;
    for (const Section& older : doc.sections) {
        if (older.at == at)
            return false;
    }
    Section section;
    section.at = at;
    PdfLexer lexer(doc.source, at);
    PdfLexeme t = lexer.Next();
    if (t.at != at || !IsKeyword(t, "xref"))
        return false;
    while (!IsKeyword(t = lexer.Next(), "trailer")) {
        const PdfLexeme count = lexer.Next();
        if (!IsPlainInteger(t) || !IsPlainInteger(count))
            return false;
        const std::int64_t entries = lexer.SkipWhite();
        // The entries must lie within the file; this also keeps the sums
        // below from overflowing.
        if (count.integer > (doc.source.Size() - entries) / kEntrySize || t.integer > INT64_MAX - count.integer)
            return false;
        if (count.integer > 0)
            section.subsections.push_back({t.integer, count.integer, entries});
        lexer.Seek(entries + count.integer * kEntrySize);
    }
    static const char* const keys[] = {"Root", "Prev", "XRefStm"};
    PdfValue values[3];
    if (!ReadDictionary(lexer, keys, values, 3))
        return false;
    section.root = values[0];
    if (values[1].kind != PdfValue::kAbsent) {
        if (values[1].kind != PdfValue::kInteger || values[1].number < 0)
            return false;
        section.prev = values[1].number;
    }
    section.hybrid = values[2].kind != PdfValue::kAbsent;
    doc.sections.push_back(section);
    return true;
}

// The offset that the entry at offset gives for an object in use of that
// generation; -1 for a free entry, another generation, an offset outside
// the file or an entry that is not 20 bytes of the form.
std::int64_t ReadEntry(PdfSource& source, std::int64_t at, std::int64_t generation)
{
    char entry[kEntrySize];
    for (int i = 0; i < kEntrySize; ++i) {
        const int c = source.At(at + i);
        if (c < 0)
            return -1;
        entry[i] = static_cast<char>(c);
    }
    std::int64_t offset = 0, entryGeneration = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 10)
            continue;
        if (entry[i] < '0' || entry[i] > '9')
            return -1;
        std::int64_t& field = i < 10 ? offset : entryGeneration;
        field = field * 10 + (entry[i] - '0');
    }
    const std::string end(entry + 18, 2);
    if (entry[10] != ' ' || entry[16] != ' ' || entry[17] != 'n' || (end != " \r" && end != " \n" && end != "\r\n"))
        return -1;
    return entryGeneration == generation && offset < source.Size() ? offset : -1;
}

// Where the object begins, as the newest section that lists it says;
// older sections are read as /Prev leads only where newer ones lack it.
// -1 where none lists it in use with that generation.
std::int64_t Locate(Document& doc, std::int64_t number, std::int64_t generation)
{
    if (number <= 0)
        return -1;
    for (size_t i = 0;; ++i) {
        if (i == doc.sections.size()) {
            const std::int64_t prev = doc.sections.back().prev;
            if (prev < 0 || !LoadSection(doc, prev))
                return -1;
        }
        const Section& section = doc.sections[i];
        int listed = 0;
        std::int64_t entry = -1;
        for (const Subsection& s : section.subsections) {
            if (number >= s.first && number - s.first < s.count) {
                ++listed;
                entry = s.entries + (number - s.first) * kEntrySize;
            }
        }
        // Listed twice in one section: which one is meant is unknown.
        if (listed > 1)
            return -1;
        if (listed == 1)
            return ReadEntry(doc.source, entry, generation);
        // A hybrid file lists what its table lacks in a cross-reference
        // stream (objects in object streams): not read here.
        if (section.hybrid)
            return -1;
    }
}

// Leaves the lexer after the "n g obj" of the object the reference names.
// False where it is no reference, no section lists it in use, or the
// header at its offset names another object (the file changed, or its
// offsets lie). The reference is a copy: reading older sections moves
// those read before, a trailer's /Root with them.
bool OpenObject(Document& doc, const PdfValue reference, PdfLexer& lexer)
{
    if (reference.kind != PdfValue::kReference)
        return false;
    const std::int64_t at = Locate(doc, reference.number, reference.generation);
    int& objects = doc.source.Stats().objects;
    if (at < 0 || objects == kPdfMaxObjects)
        return false;
    ++objects;
    lexer.Seek(at);
    const PdfLexeme number = lexer.Next();
    const PdfLexeme generation = lexer.Next();
    return number.at == at && IsPlainInteger(number) && number.integer == reference.number &&
           IsPlainInteger(generation) && generation.integer == reference.generation &&
           IsKeyword(lexer.Next(), "obj");
}

// Reads the dictionary of the object the reference names, which must end
// at its "endobj" and, where it gives a /Type (the first key asked), be of
// that type.
bool ReadObjectDictionary(Document& doc, const PdfValue& reference, const char* type, const char* const keys[],
                          PdfValue values[], int count)
{
    PdfLexer lexer(doc.source, 0);
    return OpenObject(doc, reference, lexer) && ReadDictionary(lexer, keys, values, count) &&
           IsKeyword(lexer.Next(), "endobj") &&
           (values[0].kind == PdfValue::kAbsent || (values[0].kind == PdfValue::kName && values[0].name == type));
}

int ReadPageCount(Document& doc)
{
    const std::int64_t xref = StartXref(doc.source);
    if (xref < 0 || !LoadSection(doc, xref))
        return -1;
    static const char* const catalogKeys[] = {"Type", "Pages"};
    PdfValue catalog[2];
    if (!ReadObjectDictionary(doc, doc.sections[0].root, "Catalog", catalogKeys, catalog, 2))
        return -1;
    static const char* const pagesKeys[] = {"Type", "Count"};
    PdfValue pages[2];
    if (!ReadObjectDictionary(doc, catalog[1], "Pages", pagesKeys, pages, 2))
        return -1;
    PdfValue count = pages[1];
    if (count.kind == PdfValue::kReference) {
        // An object that is the number itself; a reference again is none.
        PdfLexer lexer(doc.source, 0);
        if (!OpenObject(doc, count, lexer) || !ReadValue(lexer, count) || !IsKeyword(lexer.Next(), "endobj"))
            return -1;
    }
    if (count.kind != PdfValue::kInteger || count.number < 0 || count.number > INT_MAX)
        return -1;
    return static_cast<int>(count.number);
}

// The file as bytes, each read at its own offset, so that the reader's
// jumps need no seeks. The size is taken once: a file that shrinks
// meanwhile reads short, and that is none.
class FileBytes : public PdfBytes {
public:
    explicit FileBytes(HANDLE file) : file_(file)
    {
        LARGE_INTEGER size = {};
        if (GetFileSizeEx(file_, &size))
            size_ = size.QuadPart;
    }
    std::int64_t Size() const override { return size_; }
    size_t ReadAt(std::int64_t offset, char* buffer, size_t n) const override
    {
        size_t done = 0;
        while (done < n) {
            OVERLAPPED at = {};
            const std::int64_t from = offset + static_cast<std::int64_t>(done);
            at.Offset = static_cast<DWORD>(from & 0xFFFFFFFF);
            at.OffsetHigh = static_cast<DWORD>(from >> 32);
            const size_t left = n - done;
            DWORD read = 0;
            if (!ReadFile(file_, buffer + done, left > 65536 ? 65536 : static_cast<DWORD>(left), &read, &at) ||
                read == 0)
                break;
            done += read;
        }
        return done;
    }

private:
    HANDLE file_;
    std::int64_t size_ = 0;
};

// Closes the file it opened on every path.
struct FileHolder {
    HANDLE handle;
    explicit FileHolder(HANDLE opened) : handle(opened) {}
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;
    ~FileHolder()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

}  // namespace

int PageCountOf(const PdfBytes& bytes, PdfReadStats* stats)
{
    PdfReadStats own;
    PdfReadStats& counted = stats != NULL ? *stats : own;
    counted = PdfReadStats();
    Document doc(bytes, counted);
    const int count = ReadPageCount(doc);
    return doc.source.Failed() ? -1 : count;
}

int PageCountOfFile(HANDLE file)
{
    if (file == NULL || file == INVALID_HANDLE_VALUE)
        return -1;
    return PageCountOf(FileBytes(file));
}

int PageCountOfFile(const std::wstring& path)
{
    // pdftk, a viewer or a virus scanner may still hold the file: reading
    // it must not fail for that, nor keep any of them from their work.
    FileHolder file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL));
    return file.handle == INVALID_HANDLE_VALUE ? -1 : PageCountOfFile(file.handle);
}
