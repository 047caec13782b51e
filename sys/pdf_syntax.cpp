/*
 * Turns the bytes of a PDF file into tokens and values for the page count reader. PdfSource serves
 * bytes through one window of at most 4096 bytes, refilled at each miss and counted against
 * kPdfMaxBytesRead; once a refill fails, the source stays failed. PdfLexer moves a position over
 * the source, skipping white space and comments, and Next yields one lexeme, with Regular classing
 * a run of regular bytes as integer, real or keyword. ReadValue builds one value from lexemes,
 * folding "n g R" into a reference and skipping nested arrays and dictionaries through SkipNested.
 * ReadDictionary keeps only the values of the keys asked for.
 */
#include "sys/pdf_syntax.h"

#include <cstdint>

namespace {

// One disk page a read: the tail and most objects take one.
const std::int64_t kWindow = 4096;
// Names longer than this are cut when kept (the format allows 127 bytes):
// a cut name never equals the short keys the reader looks for.
const size_t kNameKept = 128;
// A number or keyword this long is damage, not syntax.
const size_t kRegularMax = 64;
// Arrays and dictionaries nested deeper are damage too.
const size_t kDepthMax = 64;

bool IsDelimiter(int c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

// The -1 that PdfSource::At gives outside the file or after a failure is never regular, so every
// run of regular bytes stops there.
bool IsRegular(int c)
{
    return c >= 0 && !IsPdfWhite(c) && !IsDelimiter(c);
}

// Gives -1 for any other byte, including -1. Next relies on this both to reject bad hex strings
// and to keep a "#" without two hex digits as a literal "#".
int HexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips the rest of an array or dictionary whose opening was read.
bool SkipNested(PdfLexer& lexer, char opening)
{
    // The stack of openings, one '[' or '<' byte each. The kDepthMax cap makes damage that keeps
    // nesting fail instead of growing the stack.
    std::string open(1, opening);
    while (!open.empty()) {
        const PdfLexeme t = lexer.Next();
        switch (t.kind) {
        case PdfToken::kArrayOpen:
        case PdfToken::kDictOpen:
            if (open.size() >= kDepthMax)
                return false;
            open += t.kind == PdfToken::kArrayOpen ? '[' : '<';
            break;
        case PdfToken::kArrayClose:
        case PdfToken::kDictClose:
            // A close must match the innermost opening, so "[ >>" fails.
            if (open.back() != (t.kind == PdfToken::kArrayClose ? '[' : '<'))
                return false;
            open.pop_back();
            break;
        case PdfToken::kKeyword:
            // Only keywords that can stand inside a value pass. Any other, such as "endobj", means
            // a structure was left unclosed.
            if (!IsKeyword(t, "R") && !IsKeyword(t, "true") && !IsKeyword(t, "false") && !IsKeyword(t, "null"))
                return false;
            break;
        case PdfToken::kEnd:
        case PdfToken::kBad:
            return false;
        default:
            break;
        }
    }
    return true;
}

}  // namespace

PdfSource::PdfSource(const PdfBytes& bytes, PdfReadStats& stats)
    : bytes_(bytes), stats_(stats), size_(bytes.Size() > 0 ? bytes.Size() : 0)
{
}

int PdfSource::At(std::int64_t offset)
{
    // Offsets outside the file give -1 without marking the source failed, so reading past the end
    // yields kEnd rather than a failed read.
    if (offset < 0 || offset >= size_)
        return -1;
    if (offset >= start_ && offset - start_ < static_cast<std::int64_t>(window_.size()))
        return static_cast<unsigned char>(window_[static_cast<size_t>(offset - start_)]);
    // The refill starts at the missed offset and takes the least of kWindow, the budget left and
    // the file left. For example, with 522240 bytes already read, n is 524288 - 522240 = 2048.
    std::int64_t n = kPdfMaxBytesRead - stats_.bytesRead;
    if (n > kWindow)
        n = kWindow;
    if (n > size_ - offset)
        n = size_ - offset;
    // A spent budget marks the source failed. After that, every later miss fails too, so
    // PageCountOf discards whatever was parsed.
    if (failed_ || n <= 0) {
        failed_ = true;
        return -1;
    }
    window_.assign(static_cast<size_t>(n), '\0');
    size_t got = bytes_.ReadAt(offset, &window_[0], static_cast<size_t>(n));
    // A source that claims more than was asked is held to n.
    if (got > static_cast<size_t>(n))
        got = static_cast<size_t>(n);
    // A short read is no end: the next byte asks again, which a source
    // that hands out a byte a call pays for in calls, never beyond budget.
    stats_.bytesRead += static_cast<std::int64_t>(got);
    window_.resize(got);
    start_ = offset;
    // A read that yields nothing at all is a failure, not an end of file.
    if (got == 0) {
        failed_ = true;
        return -1;
    }
    return static_cast<unsigned char>(window_[0]);
}

bool IsPdfWhite(int c)
{
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool IsPlainInteger(const PdfLexeme& lexeme)
{
    return lexeme.kind == PdfToken::kInteger && !lexeme.huge && !lexeme.sign;
}

bool IsKeyword(const PdfLexeme& lexeme, const char* word)
{
    return lexeme.kind == PdfToken::kKeyword && lexeme.text == word;
}

std::int64_t PdfLexer::SkipWhite()
{
    while (IsPdfWhite(source_.At(at_)))
        ++at_;
    return at_;
}

void PdfLexer::SkipBlanks()
{
    for (;;) {
        int c = source_.At(at_);
        if (IsPdfWhite(c)) {
            ++at_;
        } else if (c == '%') {
            while ((c = source_.At(at_)) >= 0 && c != '\r' && c != '\n')
                ++at_;
        } else {
            return;
        }
    }
}

PdfLexeme PdfLexer::Next()
{
    SkipBlanks();
    PdfLexeme t;
    // The offset after blanks and comments. LoadSection and OpenObject compare it with an expected
    // offset to insist that a token starts exactly there.
    t.at = at_;
    const int c = source_.At(at_);
    // Left as kEnd: nothing more can be read.
    if (c < 0)
        return t;
    ++at_;
    // Any branch below that returns or breaks without setting a kind leaves this kBad.
    t.kind = PdfToken::kBad;
    switch (c) {
    case '[':
        t.kind = PdfToken::kArrayOpen;
        break;
    case ']':
        t.kind = PdfToken::kArrayClose;
        break;
    case '<':
        if (source_.At(at_) == '<') {
            ++at_;
            t.kind = PdfToken::kDictOpen;
            break;
        }
        // Reads up to ">". Any byte that is neither hex nor white, including -1 at the end, gives
        // kBad.
        for (int h; (h = source_.At(at_++)) != '>';) {
            if (!IsPdfWhite(h) && HexValue(h) < 0)
                return t;
        }
        t.kind = PdfToken::kString;
        break;
    case '>':
        if (source_.At(at_) == '>') {
            ++at_;
            t.kind = PdfToken::kDictClose;
        }
        break;
    case '(':
        // Parentheses must balance, and a backslash skips the byte after it, so "\)" closes
        // nothing. Reaching the end gives kBad.
        for (int depth = 1; depth > 0;) {
            const int s = source_.At(at_++);
            if (s < 0)
                return t;
            if (s == '\\')
                ++at_;
            else if (s == '(')
                ++depth;
            else if (s == ')')
                --depth;
        }
        t.kind = PdfToken::kString;
        break;
    case '/':
        // The whole name is consumed but only kNameKept bytes are kept. A "#" and two hex digits
        // are decoded, so "/A#42" keeps "AB".
        for (int n; IsRegular(n = source_.At(at_)); ++at_) {
            const int high = n == '#' ? HexValue(source_.At(at_ + 1)) : -1;
            const int low = high >= 0 ? HexValue(source_.At(at_ + 2)) : -1;
            if (low >= 0) {
                n = high * 16 + low;
                at_ += 2;
            }
            if (t.text.size() < kNameKept)
                t.text += static_cast<char>(n);
        }
        t.kind = PdfToken::kName;
        break;
    // These bytes begin no token here, so they stay kBad.
    case ')':
    case '{':
    case '}':
        break;
    default:
        return Regular(t, c);
    }
    return t;
}

// A number or a keyword: a run of regular bytes.
PdfLexeme PdfLexer::Regular(PdfLexeme t, int first)
{
    std::string run(1, static_cast<char>(first));
    for (int c; IsRegular(c = source_.At(at_)); ++at_) {
        // The kBad set by Next is returned as it stands, and the rest of the run is left unread.
        if (run.size() == kRegularMax)
            return t;  // still kBad
        run += static_cast<char>(c);
    }
    const bool sign = run[0] == '+' || run[0] == '-';
    size_t digits = 0, points = 0;
    for (size_t i = sign ? 1 : 0; i < run.size(); ++i) {
        if (IsDigit(run[i]))
            ++digits;
        else if (run[i] == '.')
            ++points;
    }
    const size_t body = run.size() - (sign ? 1 : 0);
    // Only digits after an optional sign make an integer: "-12" gives sign true and -12. A lone
    // "+" has no digits and falls through to a keyword.
    if (digits > 0 && digits == body) {
        t.kind = PdfToken::kInteger;
        t.sign = sign;
        for (size_t i = sign ? 1 : 0; i < run.size(); ++i) {
            const int d = run[i] - '0';
            // The check uses the positive range for both signs. Past it, the value is marked huge
            // and kept as 0.
            if (t.integer > (INT64_MAX - d) / 10) {
                t.huge = true;
                t.integer = 0;
                break;
            }
            t.integer = t.integer * 10 + d;
        }
        if (run[0] == '-')
            t.integer = -t.integer;
    } else if (digits > 0 && points == 1 && digits + points == body) {
        t.kind = PdfToken::kReal;
    } else {
        t.kind = PdfToken::kKeyword;
        t.text = run;
    }
    return t;
}

bool ReadValue(PdfLexer& lexer, PdfValue& value)
{
    value = PdfValue();
    const PdfLexeme t = lexer.Next();
    switch (t.kind) {
    case PdfToken::kInteger: {
        if (t.huge) {
            value.kind = PdfValue::kOther;
            return true;
        }
        value.kind = PdfValue::kInteger;
        value.number = t.integer;
        // A signed integer can be no object number, so no reference is looked for after it.
        if (t.sign)
            return true;
        // "n g R" is one value; anything else leaves the integer alone.
        const std::int64_t after = lexer.Position();
        const PdfLexeme generation = lexer.Next();
        if (IsPlainInteger(generation) && IsKeyword(lexer.Next(), "R")) {
            value.kind = PdfValue::kReference;
            value.generation = generation.integer;
        } else {
            lexer.Seek(after);
        }
        return true;
    }
    case PdfToken::kName:
        value.kind = PdfValue::kName;
        value.name = t.text;
        return true;
    case PdfToken::kReal:
    case PdfToken::kString:
        value.kind = PdfValue::kOther;
        return true;
    case PdfToken::kKeyword:
        value.kind = PdfValue::kOther;
        // Any other keyword where a value belongs, such as "endobj", is broken syntax.
        return IsKeyword(t, "true") || IsKeyword(t, "false") || IsKeyword(t, "null");
    case PdfToken::kArrayOpen:
    case PdfToken::kDictOpen:
        value.kind = PdfValue::kOther;
        return SkipNested(lexer, t.kind == PdfToken::kArrayOpen ? '[' : '<');
    default:
        return false;
    }
}

bool ReadDictionary(PdfLexer& lexer, const char* const keys[], PdfValue values[], int count)
{
    // Reset first, so keys the dictionary lacks stay kAbsent, even when it fails part-way.
    for (int i = 0; i < count; ++i)
        values[i] = PdfValue();
    if (lexer.Next().kind != PdfToken::kDictOpen)
        return false;
    for (;;) {
        const PdfLexeme key = lexer.Next();
        if (key.kind == PdfToken::kDictClose)
            return true;
        PdfValue value;
        // The value of every key, asked for or not, is read in full, so broken syntax anywhere in
        // the dictionary fails it.
        if (key.kind != PdfToken::kName || !ReadValue(lexer, value))
            return false;
        for (int i = 0; i < count; ++i) {
            if (key.text != keys[i])
                continue;
            // A key asked for that appears a second time fails the whole dictionary.
            if (values[i].kind != PdfValue::kAbsent)
                return false;
            values[i] = value;
        }
    }
}
