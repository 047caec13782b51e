#include "jobs/merge_run.h"

#include <string>

#include "jobs/folder_list.h"
#include "jobs/folder_scan.h"
#include "jobs/merge_rules.h"
#include "sys/command_runner.h"
#include "sys/paths.h"
#include "sys/work_folder.h"

namespace {

const char kPdfPattern[] = "*.pdf";

// The short form of the folder that receives the merged files: the output
// folder box's, or the program's own while the box is empty; "" when that
// folder does not exist.
Text OutputFolder(HWND outputBox)
{
    const Text box = WindowText(outputBox);
    return ShortPath(box.empty() ? RunDirectory() : box);
}

// The short forms of the files, without the file that the merge writes: an
// earlier merge's result in the folder itself. pdftk would read the file it
// is overwriting and write blank pages. A file that has no short form (it
// has gone since it was listed) is named in unreadable, not left out. Each
// input's name in the folder goes beside it, for the reasons that name it.
// Where the listing gave the files' 8.3 names, the short form of a file is
// its folder's and its own 8.3 name (its name where it has none), the same
// that the system would give: asking the system for each file looks every
// folder of its path up again, which thousands of files feel.
void MergeInputs(const TextArray& files, const TextArray* shortNames, const Text& outputPath, MergeNames& names,
                 Text& unreadable)
{
    const Text target = ShortPath(outputPath);
    const bool listed = shortNames != NULL && shortNames->size() == files.size();
    Text folder, shortFolder;
    for (TextArray::size_type i = 0; i < files.size(); ++i) {
        const Text& file = files[i];
        const Text::size_type separator = LastSeparator(file);
        Text input;
        if (!listed || separator == Text::npos) {
            input = ShortPath(file);
        } else {
            if (folder.empty() || file.compare(0, separator + 1, folder) != 0) {
                folder = file.substr(0, separator + 1);
                shortFolder = ShortPath(folder);
            }
            const Text name = (*shortNames)[i].empty() ? file.substr(separator + 1) : (*shortNames)[i];
            // "?" stands for what the code page cannot spell: no file has it.
            if (!shortFolder.empty() && name.find('?') == Text::npos)
                input = FolderBase(shortFolder) + name;
        }
        if (input.empty() && unreadable.empty())
            unreadable = file;
        if (!input.empty() && (target.empty() || !SamePath(input, target))) {
            names.given.push_back(input);
            names.shown.push_back(separator == Text::npos ? file : file.substr(separator + 1));
        }
    }
}

// The merged file's real path where the folder's own name cannot be spelled
// in the code page (its row then names it by its short name); "" otherwise.
std::wstring RealOutputPath(const Text& folder, const Text& outputFolder)
{
    // A short name always holds "~"; without one the name is the folder's
    // own, and asking the disk for it would cost every row a look-up.
    const std::string::size_type separator = LastSeparator(folder);
    if (folder.find('~', separator == Text::npos ? 0 : separator) == Text::npos)
        return std::wstring();
    const std::wstring name = LongName(folder);
    Text spelled;
    if (name.empty() || ToAnsi(name, spelled))
        return std::wstring();
    return ToWide(outputFolder) + L"\\" + name + L".pdf";
}

// How a merge whose inputs do not all fit on one command line by their full
// paths goes: pdftk starts in the folder and names them by their bare
// names, in one step where they fit, else in steps whose parts lie in the
// tool's work folder. "" when the job is composed so, else why not.
Text ComposeSteps(MergeJob& job, const Text& folder)
{
    const Text runDirectory = RunDirectory();
    const Text directory = ShortPath(folder);
    // The longest current directory that a program can be started in.
    const bool inFolder = !directory.empty() && ToWide(directory).size() < MAX_PATH - 1;
    const MergeNames inputs = job.names;
    TextArray args;
    std::vector<std::size_t> costs;
    std::size_t total = 0;
    for (const Text& given : inputs.given) {
        const Text::size_type separator = LastSeparator(given);
        // Behind ".\" a name never reads as a pdftk handle, as AB=x.pdf
        // would.
        args.push_back(inFolder && separator != Text::npos ? ".\\" + given.substr(separator + 1) : given);
        costs.push_back(QuoteArgument(args.back()).size() + 2);
        total += costs.back();
    }
    const Text::size_type lastFixed = MergeCommandLine(runDirectory, Text(), job.output).size();
    if (lastFixed >= kMaxCommandLine)
        return "PDF 文件太多，命令行过长";
    std::vector<PlannedStep> plan;
    Text firstPart;
    if (total <= kMaxCommandLine - lastFixed) {
        plan.push_back(PlannedStep());
        for (int i = 0; i < static_cast<int>(args.size()); ++i)
            plan[0].inputs.push_back(i);
    } else {
        firstPart = NewWorkFile();
        if (firstPart.empty())
            return "无法在临时文件夹中建立工作目录";
        const Text::size_type partFixed = MergeCommandLine(runDirectory, Text(), firstPart).size();
        if (partFixed < kMaxCommandLine)
            plan = PlanMergeSteps(costs, QuoteArgument(firstPart).size() + 2, kMaxCommandLine - partFixed,
                                  kMaxCommandLine - lastFixed);
        if (plan.empty())
            return "PDF 文件太多，命令行过长";
    }
    const int count = static_cast<int>(args.size());
    TextArray parts;
    for (std::size_t step = 0; step < plan.size(); ++step) {
        MergeNames names;
        for (int input : plan[step].inputs) {
            names.given.push_back(input < count ? args[input] : parts[input - count]);
            names.shown.push_back(input < count ? inputs.shown[input]
                                                : "第 " + std::to_string(input - count + 1) + " 步的合并结果");
        }
        const Text currentDirectory = inFolder ? directory : Text();
        if (step + 1 == plan.size()) {
            job.commandLine = MergeCommandLine(runDirectory, InputList(names.given), job.output);
            job.currentDirectory = currentDirectory;
            job.names = names;
        } else {
            const Text output = step == 0 ? firstPart : NewWorkFile();
            parts.push_back(output);
            names.output = output;
            job.parts.push_back({MergeCommandLine(runDirectory, InputList(names.given), output), currentDirectory,
                                 output, names});
        }
    }
    return Text();
}

}  // namespace

Text InputList(const TextArray& inputs)
{
    Text list;
    for (const Text& input : inputs)
        list += " " + QuoteArgument(input) + " ";
    return list;
}

Text MergeOutputPath(const Text& outputFolder, const Text& title)
{
    return outputFolder + "\\" + title + ".pdf";
}

Text MergeCommandLine(const Text& runDirectory, const Text& inputList, const Text& outputPath)
{
    return QuoteArgument(runDirectory + "\\pdftk.exe") + " " + inputList + " cat output " +
           QuoteArgument(outputPath);
}

RowMerge ComposeMerge(const TextArray& files, const Text& folder, const Text& title, const Text& outputFolder,
                      const TextArray* shortNames)
{
    RowMerge merge;
    // Without it the output path would point at the root of some drive.
    if (outputFolder.empty()) {
        merge.failure = "存放目录不存在";
        return merge;
    }
    merge.job.output = MergeOutputPath(outputFolder, title);
    merge.job.finalPath = RealOutputPath(folder, outputFolder);
    Text unreadable;
    MergeInputs(files, shortNames, merge.job.output, merge.job.names, unreadable);
    if (!unreadable.empty())
        merge.failure = "无法读取文件 " + unreadable;
    else if (merge.job.names.given.empty())
        merge.failure = "目录中没有 PDF 文件";
    merge.job.commandLine = MergeCommandLine(RunDirectory(), InputList(merge.job.names.given), merge.job.output);
    if (merge.failure.empty() && merge.job.commandLine.size() > kMaxCommandLine)
        merge.failure = ComposeSteps(merge.job, folder);
    return merge;
}

RowMerge ComposeRowMerge(HWND list, RowId row, int rowHint, HWND outputBox, TextArray& files)
{
    const Text folder = GetCellText(list, rowHint, ColumnPath);
    TextArray shortNames;
    const bool reachable = EnumerateFiles(folder, kPdfPattern, files, &shortNames) >= 0;
    // The window handled its messages meanwhile: the row may have moved, or
    // gone. Read after the files were collected: whatever the box and the
    // row hold now.
    RowMerge merge;
    const int index = RowIndexOf(list, row, rowHint);
    if (index < 0) {
        merge.gone = true;
        return merge;
    }
    merge = ComposeMerge(files, folder, GetCellText(list, index, ColumnTitle), OutputFolder(outputBox), &shortNames);
    if (!reachable)
        merge.failure = "目录路径太长，即使用短文件名也无法读取";
    merge.job.row = row;
    merge.job.rowHint = index;
    return merge;
}

std::vector<ChosenRow> EveryRow(HWND list)
{
    std::vector<ChosenRow> rows;
    for (int index = 0, count = RowCount(list); index < count; ++index)
        rows.push_back({RowIdAt(list, index), index});
    return rows;
}

void MergeRows(MergeQueue& queue, const std::vector<ChosenRow>& rows, HWND outputBox)
{
    // The rows as they stood when chosen: rows that a scan adds meanwhile
    // wait for the next run, rows that go are left out.
    const int stops = queue.stops;
    TextArray runOutputs;
    std::vector<RowId> runRows;
    TextArray files;
    // How far the rows have moved since they were chosen (rows inserted or
    // removed above them): where the next row is looked for first.
    int shift = 0;
    for (const ChosenRow& chosen : rows) {
        // Once per row as well: a run over folders without PDF files must
        // not freeze the window.
        ProcessEvents();
        if (queue.stops != stops)
            return;
        const RowId row = chosen.row;
        if (MergeQueued(queue, row))
            continue;
        const int index = RowIndexOf(queue.list, row, chosen.index + shift);
        if (index < 0)
            continue;
        const RowMerge merge = ComposeRowMerge(queue.list, row, index, outputBox, files);
        // The window handled its messages while the files were listed.
        if (queue.stops != stops)
            return;
        if (merge.gone)
            continue;
        shift = merge.job.rowHint - chosen.index;
        if (!merge.failure.empty()) {
            FailRow(queue, row, merge.job.rowHint, merge.failure);
            continue;
        }
        const int earlier = EarlierWriter(runOutputs, merge.job.output);
        const int earlierIndex = earlier >= 0 ? RowIndexOf(queue.list, runRows[earlier]) : -1;
        if (earlierIndex >= 0) {
            FailRow(queue, row, merge.job.rowHint, SameOutputReason(earlierIndex + 1));
        } else {
            runOutputs.push_back(merge.job.output);
            runRows.push_back(row);
            QueueMerge(queue, merge.job);
        }
    }
}

void MergeAll(MergeQueue& queue, HWND outputBox)
{
    MergeRows(queue, EveryRow(queue.list), outputBox);
}
