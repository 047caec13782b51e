#pragma once
// What the page count reader reads from: the bytes of a PDF file at
// offsets, within a fixed budget, with what one reading took.
#include <cstddef>
#include <cstdint>

// The budget of one reading. pdftk writes the page tree's root as one
// /Kids array of every page before its /Count, about 10 bytes a page: 512 KB
// holds that for some 45,000 pages besides the tail and the sections, and
// takes milliseconds to read. Updates that each add a section are rare in a
// merged file; 32 is more than any editing history needs. Only three
// objects are ever needed: the catalog, the page tree's root and an
// indirect /Count.
const std::int64_t kPdfMaxBytesRead = 512 * 1024;
const int kPdfMaxSections = 32;
const int kPdfMaxObjects = 3;

// The bytes of a PDF file, read at offsets.
class PdfBytes {
public:
    virtual ~PdfBytes() {}
    virtual std::int64_t Size() const = 0;
    // Copies up to n bytes from offset into buffer; how many it copied:
    // fewer at the end of the file or where reading failed (0 there), or
    // as many as it hands out at a time (the reader asks again for more).
    virtual size_t ReadAt(std::int64_t offset, char* buffer, size_t n) const = 0;
};

// What one reading took: bytes read from the source, cross-reference
// sections and objects it began to parse.
struct PdfReadStats {
    std::int64_t bytesRead = 0;
    int sections = 0;
    int objects = 0;
};
