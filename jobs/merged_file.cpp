#include "jobs/merged_file.h"

#include "jobs/merge_outcome.h"
#include "jobs/row_status.h"
#include "sys/paths.h"
#include "sys/pdf_page_count.h"
#include "sys/volume_space.h"

namespace {

ULONGLONG stampResolution = 0;

ULONGLONG Ticks(const FILETIME& time)
{
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME TimeOf(ULONGLONG ticks)
{
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

// The file as it stands, its time as the volume keeps it; kept receives
// the time as it is, to be put back.
OutputStamp StampOf(const Text& path, FILETIME* kept = NULL)
{
    OutputStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) &&
        !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        stamp.exists = true;
        ULONGLONG written = Ticks(data.ftLastWriteTime);
        if (stampResolution > 0)
            written -= written % stampResolution;
        stamp.written = TimeOf(written);
        stamp.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        if (kept != NULL)
            *kept = data.ftLastWriteTime;
    }
    return stamp;
}

// Gives an existing file another last-write time; false when the volume or
// the file refuses. Only its attributes are opened: a viewer that holds the
// file open does not stand in the way.
bool SetWriteTime(const Text& path, ULONGLONG ticks)
{
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const FILETIME time = TimeOf(ticks);
    const bool set = SetFileTime(file, NULL, NULL, &time) != FALSE;
    CloseHandle(file);
    return set;
}

// What stands where pdftk could not write the merged file.
OutputObstacle ObstacleAt(const Text& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return NothingInTheWay;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FolderInTheWay;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return ReadOnlyInTheWay;
    return FileInTheWay;
}

// The merged file as the user knows it: the folder's real name where it is
// renamed to it, else the output folder's long form.
Text MergedFileAsKnown(const Text& output, const std::wstring& finalPath)
{
    if (!finalPath.empty())
        return SpellableName(finalPath, ToWide(output));
    const Text::size_type separator = LastSeparator(output);
    return separator == Text::npos ? output : LongPath(output.substr(0, separator)) + output.substr(separator);
}

// What the volume of the step's file has left, once its pdftk has failed.
// The file that stands at its place counts as room, whoever wrote it: what
// pdftk wrote of it goes, and an older merged file would have been
// overwritten. The merge needs about its inputs' sizes.
VolumeRoom RoomFor(const MergePart& part, bool last, const OutputStamp& after)
{
    VolumeRoom room;
    room.workFolder = !last;
    const Text::size_type separator = LastSeparator(part.output);
    ULONGLONG free = 0;
    if (separator == Text::npos || !FreeBytes(part.output.substr(0, separator + 1), free))
        return room;
    const ULONGLONG partial = after.exists ? after.size : 0;
    for (ULONGLONG size : part.names.sizes)
        room.needed += size;
    room.lacking = LacksRoom(free, partial, room.needed);
    room.free = free + partial;
    return room;
}

// The merged file's page count, read from the file itself once pdftk has
// ended; none where it changed meanwhile (another program wrote it while
// it was read: size or time other than pdftk left them).
int PagesOfMerged(const std::wstring& file, const OutputStamp& left)
{
    const int pages = PageCountOfFile(file);
    const OutputStamp now = StampOf(SpellablePath(file));
    if (!now.exists || now.size != left.size || CompareFileTime(&now.written, &left.written) != 0)
        return -1;
    return pages;
}

}  // namespace

bool OutputWritten(const OutputStamp& before, const OutputStamp& marked, const OutputStamp& after)
{
    if (!after.exists)
        return false;
    if (!before.exists)
        return true;
    return CompareFileTime(&after.written, &marked.written) != 0 || after.size != marked.size;
}

OutputMark MarkOutput(const Text& path)
{
    // Its time moved back, so that a write by pdftk shows however coarsely
    // the volume keeps times: the stamp as it reads afterwards.
    OutputMark mark;
    mark.before = StampOf(path, &mark.kept);
    mark.marked = mark.before;
    if (mark.before.exists && Ticks(mark.kept) > kOutputMarkShift &&
        SetWriteTime(path, Ticks(mark.kept) - kOutputMarkShift))
        mark.marked = StampOf(path);
    return mark;
}

void PutTimeBack(const Text& path, const OutputMark& mark)
{
    if (mark.before.exists && CompareFileTime(&mark.marked.written, &mark.before.written) != 0)
        SetWriteTime(path, Ticks(mark.kept));
}

StepResult JudgeStepOutput(MergePart part, bool last, const std::wstring& finalPath, const OutputMark& mark,
                           DWORD exitCode, const Text& printed)
{
    const OutputStamp after = StampOf(part.output);
    const bool written = OutputWritten(mark.before, mark.marked, after);
    // What a reason names is looked up on the disk only when pdftk failed:
    // at every merge's end it would hold up the start of the next.
    OutputObstacle obstacle = NothingInTheWay;
    VolumeRoom room;
    if (exitCode != 0) {
        if (last)
            part.names.output = MergedFileAsKnown(part.output, finalPath);
        obstacle = ObstacleAt(part.output);
        room = RoomFor(part, last, after);
    }
    const MergeOutcome outcome = OutcomeOfMerge(exitCode, written, printed, part.names, obstacle, room);
    StepResult result;
    result.done = outcome.status == kStatusDone;
    result.reason = outcome.reason;
    if (!written)
        PutTimeBack(part.output, mark);
    if (!last)
        return result;
    result.wrote = written;
    if (outcome.discardOutput) {
        result.reason += "\r\n" + DiscardedOutputNote(DeleteFileA(part.output.c_str()) != FALSE);
    }
    if (!result.done)
        return result;
    // Renamed to the folder's real name where pdftk wrote it under a short
    // one, replacing an older file of that name as a re-run does.
    if (!finalPath.empty() &&
        !MoveFileExW(ToWide(part.output).c_str(), finalPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        result.done = false;
        result.reason = RenameFailureReason(SpellableName(finalPath, std::wstring()));
        return result;
    }
    result.written = finalPath.empty() ? ToWide(part.output) : finalPath;
    result.pages = PagesOfMerged(result.written, after);
    return result;
}

void SetStampResolution(ULONGLONG resolution)
{
    stampResolution = resolution;
}
