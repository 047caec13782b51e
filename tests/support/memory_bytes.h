#pragma once
// A PDF file's bytes from memory, as the page count reader reads a file;
// it can also read as a damaged or slow disk does.
#include <cstdint>
#include <cstring>
#include <string>

#include "sys/pdf_page_count.h"

class MemoryBytes : public PdfBytes {
public:
    // The bytes from badFrom to badTo cannot be read: a read stops short
    // before them. Each read hands out at most perRead bytes (0: all it is
    // asked for).
    explicit MemoryBytes(const std::string& text, std::int64_t badFrom = -1, std::int64_t badTo = -1,
                         size_t perRead = 0)
        : text_(text), badFrom_(badFrom), badTo_(badTo), perRead_(perRead)
    {
    }
    std::int64_t Size() const override { return static_cast<std::int64_t>(text_.size()); }
    size_t ReadAt(std::int64_t offset, char* buffer, size_t n) const override
    {
        if (offset < 0 || offset >= Size() || static_cast<std::int64_t>(n) > Size() - offset)
            ++outside_;
        if (offset < 0 || offset >= Size() || (offset >= badFrom_ && offset < badTo_))
            return 0;
        const size_t at = static_cast<size_t>(offset);
        if (n > text_.size() - at)
            n = text_.size() - at;
        if (offset < badFrom_ && static_cast<std::int64_t>(n) > badFrom_ - offset)
            n = static_cast<size_t>(badFrom_ - offset);
        if (perRead_ > 0 && n > perRead_)
            n = perRead_;
        std::memcpy(buffer, text_.data() + at, n);
        return n;
    }

    // How many reads asked for bytes outside the file.
    int outside() const { return outside_; }

private:
    std::string text_;
    std::int64_t badFrom_;
    std::int64_t badTo_;
    size_t perRead_;
    mutable int outside_ = 0;
};
