#pragma once
// The tokens and values of PDF syntax, read from untrusted bytes within the
// budget of sys/pdf_bytes.h: what the page count reader needs, and no
// more (no streams, no object streams, no encryption).
#include <cstdint>
#include <string>

#include "sys/pdf_bytes.h"

// The bytes of the file through a window, every read counted against the
// budget.
class PdfSource {
public:
    PdfSource(const PdfBytes& bytes, PdfReadStats& stats);
    PdfSource(const PdfSource&) = delete;
    PdfSource& operator=(const PdfSource&) = delete;

    std::int64_t Size() const { return size_; }
    // The byte at offset; -1 outside the file, and where the budget is
    // spent or a read fails, which marks the source failed.
    int At(std::int64_t offset);
    // A read was cut short: what was read meanwhile may have ended early,
    // so none of it is trusted.
    bool Failed() const { return failed_; }
    PdfReadStats& Stats() { return stats_; }

private:
    const PdfBytes& bytes_;
    PdfReadStats& stats_;
    std::int64_t size_;
    std::int64_t start_ = 0;
    std::string window_;
    bool failed_ = false;
};

// White space as PDF knows it: NUL, tab, line feed, form feed, carriage
// return and space.
bool IsPdfWhite(int c);

enum class PdfToken {
    kEnd,  // the end of the file, or of what may be read
    kBad,  // bytes that are no token here
    kInteger,
    kReal,
    kName,
    kString,
    kDictOpen,
    kDictClose,
    kArrayOpen,
    kArrayClose,
    kKeyword,
};

struct PdfLexeme {
    PdfToken kind = PdfToken::kEnd;
    std::int64_t at = 0;       // where it begins
    std::int64_t integer = 0;  // kInteger, unless huge
    bool huge = false;         // a kInteger beyond 64 bits
    bool sign = false;         // a kInteger written with "+" or "-"
    std::string text;          // kName (without "/", #xx decoded), kKeyword
};

// A non-negative integer written without a sign that fits 64 bits: what
// object numbers, generations and offsets are.
bool IsPlainInteger(const PdfLexeme& lexeme);
bool IsKeyword(const PdfLexeme& lexeme, const char* word);

// Reads tokens from a position on; white space and comments between them
// are skipped.
class PdfLexer {
public:
    PdfLexer(PdfSource& source, std::int64_t at) : source_(source), at_(at) {}
    PdfLexeme Next();
    std::int64_t Position() const { return at_; }
    void Seek(std::int64_t at) { at_ = at; }
    // Moves over white space alone (a "%" here is data); the new position.
    std::int64_t SkipWhite();

private:
    void SkipBlanks();
    PdfLexeme Regular(PdfLexeme lexeme, int first);

    PdfSource& source_;
    std::int64_t at_;
};

// A value as the reader needs it: integers, references and names; every
// other value is only known to be well formed.
struct PdfValue {
    enum Kind { kAbsent, kInteger, kReference, kName, kOther } kind = kAbsent;
    std::int64_t number = 0;      // kInteger; the object number of kReference
    std::int64_t generation = 0;  // kReference
    std::string name;             // kName
};

// Reads one whole value (an integer followed by "g R" is a reference);
// false where its syntax is broken.
bool ReadValue(PdfLexer& lexer, PdfValue& value);

// Reads a dictionary and keeps the values of the keys named (kAbsent for
// those it lacks); false where its syntax is broken or it names one of
// those keys twice, since which of the two a writer meant is unknown.
bool ReadDictionary(PdfLexer& lexer, const char* const keys[], PdfValue values[], int count);
