#include "jobs/merge_run.h"

#include <string>

#include "jobs/folder_list.h"
#include "jobs/folder_scan.h"
#include "jobs/merge_rules.h"
#include "sys/command_runner.h"
#include "sys/paths.h"
#include "sys/pdftk_search.h"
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

Text CellOfRow(HWND list, int rowFromBottom, int column)
{
    return GetCellText(list, RowIndexFromBottom(list, rowFromBottom), column);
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
Text ComposeSteps(MergeJob& job, const Text& folder, const Text& pdftkFolder)
{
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
    const Text::size_type lastFixed = MergeCommandLine(pdftkFolder, Text(), job.output).size();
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
        const Text::size_type partFixed = MergeCommandLine(pdftkFolder, Text(), firstPart).size();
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
            job.commandLine = MergeCommandLine(pdftkFolder, InputList(names.given), job.output);
            job.currentDirectory = currentDirectory;
            job.names = names;
        } else {
            const Text output = step == 0 ? firstPart : NewWorkFile();
            parts.push_back(output);
            names.output = output;
            job.parts.push_back({MergeCommandLine(pdftkFolder, InputList(names.given), output), currentDirectory,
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

Text MergeCommandLine(const Text& pdftkFolder, const Text& inputList, const Text& outputPath)
{
    return QuoteArgument(pdftkFolder + "\\pdftk.exe") + " " + inputList + " cat output " +
           QuoteArgument(outputPath);
}

RowMerge ComposeMerge(const TextArray& files, const Text& folder, const Text& title, const Text& outputFolder,
                      const Text& pdftkFolder, const TextArray* shortNames)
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
    else if (pdftkFolder.empty())
        merge.failure = PdftkNotFoundReason();
    merge.job.commandLine = MergeCommandLine(pdftkFolder, InputList(merge.job.names.given), merge.job.output);
    if (merge.failure.empty() && merge.job.commandLine.size() > kMaxCommandLine)
        merge.failure = ComposeSteps(merge.job, folder, pdftkFolder);
    return merge;
}

RowMerge ComposeRowMerge(HWND list, int rowFromBottom, HWND outputBox, const Text& pdftkFolder, TextArray& files)
{
    const Text folder = CellOfRow(list, rowFromBottom, ColumnPath);
    TextArray shortNames;
    const bool reachable = EnumerateFiles(folder, kPdfPattern, files, &shortNames) >= 0;
    // Read after the files were collected: whatever the box and the row
    // hold now.
    RowMerge merge = ComposeMerge(files, folder, CellOfRow(list, rowFromBottom, ColumnTitle),
                                  OutputFolder(outputBox), pdftkFolder, &shortNames);
    if (!reachable)
        merge.failure = "目录路径太长，即使用短文件名也无法读取";
    merge.job.rowFromBottom = rowFromBottom;
    return merge;
}

void MergeAll(MergeQueue& queue, HWND outputBox)
{
    const int rows = RowCount(queue.list);
    // Once per run, not per row: a run of thousands of rows looks for it
    // no more than a run of one.
    const Text pdftkFolder = FindPdftkFolder();
    TextArray runOutputs;
    std::vector<int> runRows;
    TextArray files;
    for (int fromBottom = rows - 1; fromBottom >= 0; --fromBottom) {
        // Once per row as well: a run over folders without PDF files must
        // not freeze the window.
        ProcessEvents();
        if (MergeQueued(queue, fromBottom))
            continue;
        const RowMerge merge = ComposeRowMerge(queue.list, fromBottom, outputBox, pdftkFolder, files);
        if (!merge.failure.empty()) {
            FailRow(queue, fromBottom, merge.failure);
            continue;
        }
        const int earlier = EarlierWriter(runOutputs, merge.job.output);
        if (earlier >= 0) {
            FailRow(queue, fromBottom, SameOutputReason(RowIndexFromBottom(queue.list, runRows[earlier]) + 1));
        } else {
            runOutputs.push_back(merge.job.output);
            runRows.push_back(fromBottom);
            QueueMerge(queue, merge.job);
        }
    }
}
