#include "jobs/merge_outcome.h"

#include <string>
#include <vector>

#include "jobs/row_status.h"
#include "sys/paths.h"

namespace {

// Exit codes of a process that Windows ended before or instead of the
// program itself.
const DWORD kDllNotFound = 0xC0000135;
const DWORD kInvalidImage = 0xC000007B;
const DWORD kFirstException = 0xC0000000;

// What pdftk prints, the same in Debian's pdftk-java and pdftk 2.02 for
// Windows but for "input" in the first.
const char kOpenInputFailed[] = "Error: Failed to open input PDF file:";
const char kOpenPdfFailed[] = "Error: Failed to open PDF file:";
const char kOpenOutputFailed[] = "Error: Failed to open output file:";
const char kPasswordRequired[] = "PASSWORD REQUIRED";
// pdftk-java's word for an encryption it cannot open (AES-256).
const char kUnknownEncryption[] = "unknown.encryption";
const char kNoSuchFile[] = "Unable to find file";

TextArray Lines(const Text& text)
{
    TextArray lines;
    Text::size_type begin = 0;
    while (begin <= text.size()) {
        Text::size_type end = text.find('\n', begin);
        if (end == Text::npos)
            end = text.size();
        Text line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        begin = end + 1;
    }
    return lines;
}

Text Trimmed(const Text& text)
{
    const Text::size_type first = text.find_first_not_of(" \t\r\n");
    if (first == Text::npos)
        return Text();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool StartsWith(const Text& text, const char* start)
{
    return text.compare(0, lstrlenA(start), start) == 0;
}

bool Contains(const Text& text, const char* part)
{
    return text.find(part) != Text::npos;
}

// pdftk 2.02 prints names as UTF-8, which reads as nonsense in GBK: the
// same name in the code page, or "" when the text is no UTF-8 or plain
// ASCII.
Text FromUtf8(const Text& text)
{
    bool ascii = true;
    for (char c : text)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return Text();
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                      NULL, 0);
    if (n <= 0)
        return Text();
    std::wstring wide(static_cast<std::wstring::size_type>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), &wide[0], n);
    Text ansi;
    ToAnsi(wide, ansi);
    return ansi;
}

// The last component of a path, by characters of the code page.
Text LastComponent(const Text& path)
{
    Text::size_type start = 0;
    for (Text::size_type i = 0; i < path.size(); ++i) {
        if (path[i] == '\\' || path[i] == '/')
            start = i + 1;
        else if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size())
            ++i;
    }
    return path.substr(start);
}

// The input that pdftk names, by the name the user knows: pdftk prints the
// argument as it was given, whole or (in a folder it was started in) the
// bare name; what matches none is shown as printed.
Text ShownInput(const Text& printed, const MergeNames& names)
{
    const Text converted = FromUtf8(printed);
    const Text spellings[] = {printed, converted};
    for (const Text& spelling : spellings) {
        for (TextArray::size_type i = 0; i < names.given.size() && i < names.shown.size(); ++i) {
            if (!spelling.empty() && spelling == names.given[i])
                return names.shown[i];
        }
    }
    for (const Text& spelling : spellings) {
        const Text name = LastComponent(spelling);
        for (TextArray::size_type i = 0; i < names.given.size() && i < names.shown.size(); ++i) {
            if (!name.empty() && SamePath(name, LastComponent(names.given[i])))
                return names.shown[i];
        }
    }
    return converted.empty() ? printed : converted;
}

// The line after the one at index, which names the file, without its
// indent.
Text NamedFile(const TextArray& lines, TextArray::size_type index)
{
    return index + 1 < lines.size() ? Trimmed(lines[index + 1]) : Text();
}

Text InputFailure(const TextArray& lines, TextArray::size_type at, const MergeNames& names)
{
    const Text file = ShownInput(NamedFile(lines, at), names);
    bool encrypted = false, missing = false;
    // What went wrong stands just before the file (pdftk-java's "Invalid
    // PDF" and "Unable to find file") or just after it (the password).
    for (TextArray::size_type i = at > 0 ? at - 1 : 0; i < lines.size() && i <= at + 2; ++i) {
        encrypted = encrypted || Contains(lines[i], kPasswordRequired) || Contains(lines[i], kUnknownEncryption);
        missing = missing || Contains(lines[i], kNoSuchFile);
    }
    if (encrypted)
        return EncryptedInputReason(file);
    if (missing)
        return MissingInputReason(file);
    return DamagedInputReason(file);
}

}  // namespace

Text FailureOfMerge(DWORD exitCode, const Text& printed, const MergeNames& names, OutputObstacle obstacle,
                    const VolumeRoom& room)
{
    if (exitCode == kDllNotFound)
        return kDllMissing;
    if (exitCode == kInvalidImage)
        return kNotForThisWindows;
    if (exitCode >= kFirstException)
        return CrashReason(exitCode);
    const TextArray lines = Lines(printed);
    bool outputFailed = false;
    for (TextArray::size_type i = 0; i < lines.size(); ++i) {
        if (StartsWith(lines[i], kOpenInputFailed) || StartsWith(lines[i], kOpenPdfFailed))
            return InputFailure(lines, i, names);
        outputFailed = outputFailed || StartsWith(lines[i], kOpenOutputFailed);
    }
    if (outputFailed && obstacle != NothingInTheWay)
        return OutputFailureReason(names.output, obstacle);
    if (room.lacking)
        return NoRoomReason(room.free, room.needed, room.workFolder);
    if (outputFailed)
        return OutputFailureReason(names.output, obstacle);
    return UnnamedFailureReason(exitCode, TellingLine(printed));
}

bool LacksRoom(ULONGLONG free, ULONGLONG partial, ULONGLONG needed)
{
    // Less than a merge's smallest write (its cross-reference table, a
    // page): full.
    const ULONGLONG kFull = 64 * 1024;
    return free < kFull || free + partial < needed;
}

Text TellingLine(const Text& text)
{
    const TextArray lines = Lines(text);
    Text first;
    for (const Text& line : lines) {
        const Text trimmed = Trimmed(line);
        if (trimmed.empty())
            continue;
        Text lower = trimmed;
        CharLowerBuffA(&lower[0], static_cast<DWORD>(lower.size()));
        if (Contains(lower, "error") || Contains(lower, "exception"))
            return trimmed;
        // pdftk-java's request to report a bug: never what went wrong.
        if (first.empty() && !Contains(lower, "pdftk-java") && !Contains(lower, "https://") &&
            !Contains(lower, "steps to reproduce"))
            first = trimmed;
    }
    return first;
}

Text LastLine(const Text& text)
{
    const TextArray lines = Lines(text);
    for (TextArray::size_type i = lines.size(); i > 0; --i) {
        const Text line = Trimmed(lines[i - 1]);
        if (!line.empty())
            return line;
    }
    return Text();
}

MergeOutcome OutcomeOfMerge(DWORD exitCode, bool outputWritten, const Text& printed, const MergeNames& names,
                            OutputObstacle obstacle, const VolumeRoom& room)
{
    MergeOutcome outcome = {kStatusFailed, Text(), false};
    if (exitCode != 0) {
        outcome.reason = FailureOfMerge(exitCode, printed, names, obstacle, room);
        outcome.discardOutput = outputWritten;
    } else if (!outputWritten) {
        outcome.reason = NothingWrittenReason(LastLine(printed));
    } else {
        outcome.status = kStatusDone;
    }
    return outcome;
}
