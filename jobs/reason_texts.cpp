/*
 * Builds the texts that a failed row shows the user: fixed texts for faults found before a merge
 * starts, and functions that set a folder, a file, a size or a system code into a sentence saying
 * what went wrong and what to do. Names are wrapped by Quoted. Listing and start errors and pdftk
 * exit codes appear in decimal; crash codes appear in hex.
 */
#include "jobs/reason_texts.h"

#include <cstdio>
#include <string>

const char kNoOutputFolder[] = "存放目录不存在";
const char kNoPdfFiles[] = "目录中没有 PDF 文件";
const char kFolderTooDeep[] = "目录路径太长，即使用短文件名也无法读取";
const char kTooManyFiles[] = "PDF 文件太多，命令行过长";
const char kNoWorkFolder[] = "无法在临时文件夹中建立工作目录";
const char kRowIsOutputFolder[] =
    "这一行的目录就是存放目录：合并文件会写进它自己，所以不合并这一行。请另选一个存放目录，或把这一行从列表中移除";
const char kDllMissing[] = "pdftk.exe 缺少它所需的 DLL，无法启动：请把随 pdftk.exe 提供的所有文件都放在它旁边";
const char kNotForThisWindows[] =
    "pdftk.exe 不是适用于此 Windows 的程序（或文件已损坏）：请换用适合本机的 pdftk.exe";

namespace {

Text Quoted(const Text& name)
{
    return "“" + name + "”";
}

Text HexCode(DWORD code)
{
    char text[16];
    // Sixteen characters hold 0x, eight hex digits and the terminator; the cast makes the value
    // match %lX.
    std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(code));
    return text;
}

}  // namespace

Text ListingFailureReason(DWORD error, const Text& folder)
{
    // Not in every SDK's headers.
    const DWORD kNetworkUnreachable = 1231, kHostUnreachable = 1232, kNoNetOrBadPath = 1203;
    // Each of these codes means the folder, or the disk or network it is on, cannot be reached, so
    // they all share one text that asks the user to check it is still there.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_BAD_NETPATH:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case kNetworkUnreachable:
    case kHostUnreachable:
    case kNoNetOrBadPath:
        return "找不到目录" + Quoted(folder) +
               "：它已不存在（被移动、改名或删除），或者它所在的磁盘或网络位置现在无法访问。请确认它还在，再合并";
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
        return "无权读取目录" + Quoted(folder) + "（拒绝访问）：请让管理员给您读取它的权限，再合并";
    }
    // Any other code is set into the text in decimal.
    return "无法读取目录" + Quoted(folder) + "（错误代码 " + std::to_string(static_cast<unsigned long>(error)) + "）";
}

Text UnreadableFileReason(const Text& file)
{
    return "无法读取文件 " + file;
}

Text OutputIsShortNameReason(const Text& name)
{
    return "存放目录中另一个文件的短文件名是 " + name + "：合并文件会写到它上面";
}

Text NoNameReason(const Text& shown, const Text& shortName, const NameFacts& facts, bool folder)
{
    // The clause after the comma follows facts: the disk gives no 8.3 name, another entry of the
    // folder shares the 8.3 name (answering above 1), or the 8.3 name leads to another entry.
    Text reason = Text(folder ? "目录" : "文件") + Quoted(shown) + "的名称含有本机字符集无法表示的字符，";
    if (!facts.hasShortName)
        reason += "它所在的磁盘又不提供短文件名";
    else if (facts.answering > 1)
        reason += "而它的短文件名 " + shortName + " 与同一目录中的另一项相同";
    else
        reason += "而它的短文件名 " + shortName + " 指向的不是它";
    return reason + "，无法交给 pdftk：请给它改个名字";
}

Text AmbiguousNameReason(const Text& shortName)
{
    return "同一目录中有多个目录的短文件名都是 " + shortName + "，无法确定是哪一个：请给它们改个名字";
}

Text SameOutputReason(const Text& earlierFolder)
{
    return "与目录" + Quoted(earlierFolder) + "那一行的输出文件相同，两行会写同一个合并文件，所以不合并这一行：请给其中一个目录改名，或另选存放目录后用“合并此行”单独合并它";
}

Text PdftkNotFoundReason()
{
    return "找不到 pdftk.exe：请把 pdftk.exe 连同随它提供的文件放到本工具所在的目录，或安装 PDFtk Server";
}

Text StartFailureReason(DWORD error)
{
    // It went between the run's search and the start.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return PdftkNotFoundReason();
    if (error == ERROR_BAD_EXE_FORMAT || error == ERROR_EXE_MACHINE_TYPE_MISMATCH)
        return kNotForThisWindows;
    return "无法启动 pdftk.exe（错误代码 " + std::to_string(static_cast<unsigned long>(error)) + "）";
}

Text CrashReason(DWORD exitCode)
{
    return "pdftk.exe 异常结束（代码 " + HexCode(exitCode) + "）";
}

Text EncryptedInputReason(const Text& file)
{
    return "文件" + Quoted(file) + "已加密，需要密码才能打开：请先去掉它的密码，再合并";
}

Text MissingInputReason(const Text& file)
{
    return "找不到文件" + Quoted(file) + "：它在合并前被移走或删除了";
}

Text DamagedInputReason(const Text& file)
{
    return "文件" + Quoted(file) + "已损坏，或不是 PDF 文件";
}

Text OutputFailureReason(const Text& output, OutputObstacle obstacle)
{
    const Text start = "无法写入合并文件" + Quoted(output) + "：";
    switch (obstacle) {
    case FolderInTheWay: return start + "那里已有一个同名的文件夹";
    case ReadOnlyInTheWay: return start + "已有的同名文件是只读的";
    case FileInTheWay: return start + "它可能正在其他程序中打开，请关闭后再合并";
    case NothingInTheWay: break;
    }
    // NothingInTheWay ends here: the folder itself may refuse the file.
    return start + "存放目录可能不允许写入";
}

Text SizeText(ULONGLONG bytes)
{
    if (bytes < 1024)
        return std::to_string(static_cast<unsigned long long>(bytes)) + " 字节";
    // Rounded, in whole numbers of the unit: whole KB; one decimal below
    // 10 of a larger unit, none above.
    const char* const units[] = {"KB", "MB", "GB", "TB"};
    int unit = 0;
    ULONGLONG scale = 1024;
    // Steps up a unit once the value would round to 1024 of the current one, stopping at TB. For
    // example, 1,048,064 bytes reads as 1.0 MB rather than 1024 KB.
    while (unit < 3 && bytes >= scale * 1024 - scale / 2) {
        scale *= 1024;
        ++unit;
    }
    // Tenths of the unit, rounded half up. For example, 2,200,000 bytes is about 2.098 MB, so
    // tenths is 21 and the text is 2.1 MB.
    const ULONGLONG tenths = (bytes * 10 + scale / 2) / scale;
    const Text whole = std::to_string(static_cast<unsigned long long>(tenths / 10));
    // At 10 or more of a unit, and always in KB, the tenths are rounded again to a whole number:
    // tenths of 154 gives 15 MB.
    if (tenths >= 100 || unit == 0)
        return std::to_string(static_cast<unsigned long long>((tenths + 5) / 10)) + " " + units[unit];
    return whole + "." + std::to_string(static_cast<unsigned long long>(tenths % 10)) + " " + units[unit];
}

Text NoRoomReason(ULONGLONG free, ULONGLONG needed, bool workFolder)
{
    Text reason = workFolder ? "临时文件夹所在的磁盘空间不足" : "存放目录所在的磁盘空间不足";
    reason += "：只剩 " + SizeText(free) + " 可用";
    // The needed size is named only where it is more than what is free.
    if (needed > free)
        reason += "，这次合并约需 " + SizeText(needed);
    return reason + (workFolder ? "。请在那个磁盘上腾出空间，再合并" : "。请腾出空间，或另选一个存放目录，再合并");
}

Text NothingWrittenReason(const Text& line)
{
    Text reason = "未生成合并文件";
    // pdftk's line follows on its own line only when there is one.
    if (!line.empty())
        reason += "\r\n" + line;
    return reason;
}

Text UnnamedFailureReason(DWORD exitCode, const Text& line)
{
    Text reason = "pdftk 退出代码 " + std::to_string(static_cast<unsigned long>(exitCode));
    if (!line.empty())
        reason += "\r\n" + line;
    return reason;
}

Text DiscardedOutputNote(bool deleted)
{
    return deleted ? "已删除它写下的不完整文件" : "它写下的文件不完整，请勿使用";
}

Text RenameFailureReason(const Text& name)
{
    return "无法把合并文件改名为 " + name;
}

Text StepFailureReason(int step, int steps, const Text& reason)
{
    // With one step, or none, the reason stays as it is; otherwise it is prefixed with the step
    // and the total, as in step 2 of 3.
    if (steps <= 1)
        return reason;
    return "分步合并的第 " + std::to_string(step) + " 步（共 " + std::to_string(steps) + " 步）失败：" + reason;
}

Text PartName(int step)
{
    return "第 " + std::to_string(step) + " 步的合并结果";
}
