#include "jobs/merge_compose.h"

#include <string>

#include "jobs/folder_list.h"
#include "jobs/folder_scan.h"
#include "jobs/merge_names.h"
#include "jobs/name_choice.h"
#include "jobs/merge_plan.h"
#include "jobs/reason_texts.h"
#include "sys/command_runner.h"
#include "sys/off_thread.h"
#include "sys/paths.h"
#include "sys/work_folder.h"

namespace {

const char kPdfPattern[] = "*.pdf";

// The folder's short form as a merge may pass it (see SoundShortPath): ""
// when it does not exist, or cannot be named (failure says why).
Text FolderForm(NameCheck* check, const Text& folder, Text& failure)
{
    return check != NULL ? SoundShortPath(*check, folder, failure) : ShortPath(folder);
}

// The files as pdftk gets them, without the file that the merge writes: an
// earlier merge's result in the folder itself. pdftk would read the file it
// is overwriting and write blank pages. A file that has no short form (it
// has gone since it was listed) is named in unreadable, not left out. Each
// input's name in the folder goes beside it, for the reasons that name it.
// Where the listing gave the files' names, a file is named by its folder's
// short form and its own 8.3 name where that leads to it alone, else by its
// own name: the same that the system would give where 8.3 names are sound,
// and asking the system for each file looks every folder of its path up
// again, which thousands of files feel. shortFolder is the form of their
// folder that the inputs begin with.
void MergeInputs(const TextArray& files, const std::vector<EntryNames>* listed, const Text& outputPath,
                 NameCheck* check, MergeNames& inputs, Text& shortFolder, Text& unreadable, Text& failure)
{
    const Text target = ShortPath(outputPath);
    const Text::size_type outputSeparator = LastSeparator(outputPath);
    const std::wstring merged = ToWide(outputPath.substr(outputSeparator == Text::npos ? 0 : outputSeparator + 1));
    const Text outputFolder = outputSeparator == Text::npos ? Text() : outputPath.substr(0, outputSeparator + 1);
    const bool byListing = listed != NULL && listed->size() == files.size();
    NameCheck alone;
    NameCheck& names = check != NULL ? *check : alone;
    Text folder;
    bool mergedHere = false;
    const FolderAnswers* answers = NULL;
    for (TextArray::size_type i = 0; i < files.size(); ++i) {
        const Text& file = files[i];
        const Text::size_type separator = LastSeparator(file);
        Text input;
        if (!byListing || separator == Text::npos) {
            input = ShortPath(file);
        } else {
            if (folder.empty() || file.compare(0, separator + 1, folder) != 0) {
                folder = file.substr(0, separator + 1);
                // Without its last separator, as the row names it, but for a
                // drive's root.
                const bool root = separator == 2 && file[1] == ':';
                shortFolder = FolderForm(check, file.substr(0, root ? separator + 1 : separator), failure);
                if (!failure.empty())
                    return;
                mergedHere = SamePath(FolderBase(shortFolder), outputFolder);
                // Who answers to each 8.3 name: the one listing of the folder.
                answers = &AnswersIn(names, folder);
            }
            const EntryNames& entry = (*listed)[i];
            const Text name = InputName(*answers, entry, failure);
            if (!failure.empty())
                return;
            if (!shortFolder.empty())
                input = FolderBase(shortFolder) + name;
            // The merged file of an earlier run, told by its own name
            // whatever name the command line would give it.
            if (mergedHere && SameName(entry.name, merged))
                continue;
        }
        if (input.empty() && unreadable.empty())
            unreadable = file;
        if (!input.empty() && (target.empty() || !SamePath(input, target))) {
            inputs.given.push_back(input);
            inputs.shown.push_back(separator == Text::npos ? file : file.substr(separator + 1));
            inputs.sizes.push_back(byListing ? (*listed)[i].size : 0);
        }
    }
}

// Why a row's folder cannot be reached where its path holds a name that the
// code page cannot spell and that has no 8.3 name to stand for it: the scan
// gave it "?" for each character the code page lacks. "" otherwise.
Text UnspellableFolderReason(const Text& folder)
{
    // By characters of the code page: a trail byte may be 0x5C, never "?".
    Text::size_type start = 0;
    bool unspellable = false;
    for (Text::size_type i = 0; i <= folder.size();) {
        if (i == folder.size() || folder[i] == '\\') {
            if (unspellable)
                return NoNameReason(folder.substr(start, i - start), Text(), {false, 0, false, false}, true);
            start = ++i;
            continue;
        }
        unspellable = unspellable || folder[i] == '?';
        i += IsDBCSLeadByte(static_cast<BYTE>(folder[i])) && i + 1 < folder.size() ? 2 : 1;
    }
    return Text();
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

// A new file for a part of a merge in steps, in the tool's work folder as
// a merge may pass it (see SoundShortPath); "" where there is none, with
// the reason where the folder cannot be named.
Text PartFile(NameCheck* check, Text& failure)
{
    const Text file = NewWorkFile();
    if (file.empty() || check == NULL)
        return file;
    const Text folder = WorkFolder();
    const Text sound = SoundShortPath(*check, folder, failure);
    return sound.empty() ? Text() : sound + file.substr(folder.size());
}

// How a merge whose inputs do not all fit on one command line by their full
// paths goes: pdftk starts in the folder and names them by their bare
// names, in one step where they fit, else in steps whose parts lie in the
// tool's work folder. "" when the job is composed so, else why not.
Text ComposeSteps(MergeJob& job, const Text& directory, const Text& pdftkFolder, NameCheck* check)
{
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
        return kTooManyFiles;
    std::vector<PlannedStep> plan;
    Text firstPart;
    if (total <= kMaxCommandLine - lastFixed) {
        plan.push_back(PlannedStep());
        for (int i = 0; i < static_cast<int>(args.size()); ++i)
            plan[0].inputs.push_back(i);
    } else {
        Text failure;
        firstPart = PartFile(check, failure);
        if (firstPart.empty())
            return failure.empty() ? kNoWorkFolder : failure;
        const Text::size_type partFixed = MergeCommandLine(pdftkFolder, Text(), firstPart).size();
        if (partFixed < kMaxCommandLine)
            plan = PlanMergeSteps(costs, QuoteArgument(firstPart).size() + 2, kMaxCommandLine - partFixed,
                                  kMaxCommandLine - lastFixed);
        if (plan.empty())
            return kTooManyFiles;
    }
    const int count = static_cast<int>(args.size());
    TextArray parts;
    std::vector<ULONGLONG> partSizes;  // what each part holds of the inputs
    for (std::size_t step = 0; step < plan.size(); ++step) {
        MergeNames names;
        ULONGLONG bytes = 0;
        for (int input : plan[step].inputs) {
            names.given.push_back(input < count ? args[input] : parts[input - count]);
            names.shown.push_back(input < count ? inputs.shown[input] : PartName(input - count + 1));
            names.sizes.push_back(input < count ? inputs.sizes[input] : partSizes[input - count]);
            bytes += names.sizes.back();
        }
        const Text currentDirectory = inFolder ? directory : Text();
        if (step + 1 == plan.size()) {
            job.commandLine = MergeCommandLine(pdftkFolder, InputList(names.given), job.output);
            job.currentDirectory = currentDirectory;
            job.names = names;
        } else {
            Text failure;
            const Text output = step == 0 ? firstPart : PartFile(check, failure);
            if (output.empty())
                return failure.empty() ? kNoWorkFolder : failure;
            parts.push_back(output);
            partSizes.push_back(bytes);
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
                      const Text& pdftkFolder, const std::vector<EntryNames>* listed, NameCheck* check)
{
    RowMerge merge;
    // Without it the output path would point at the root of some drive.
    if (outputFolder.empty()) {
        merge.failure = kNoOutputFolder;
        return merge;
    }
    merge.job.output = MergeOutputPath(outputFolder, title);
    merge.job.finalPath = RealOutputPath(folder, outputFolder);
    const std::wstring realName = merge.job.finalPath.substr(merge.job.finalPath.find_last_of(L'\\') + 1);
    if (check != NULL && OpensAnother(*check, outputFolder, title + ".pdf", realName)) {
        merge.failure = OutputIsShortNameReason(title + ".pdf");
        return merge;
    }
    Text unreadable, shortFolder;
    MergeInputs(files, listed, merge.job.output, check, merge.job.names, shortFolder, unreadable, merge.failure);
    if (!merge.failure.empty())
        return merge;
    merge.job.inputs = static_cast<int>(merge.job.names.given.size());
    merge.job.mergedFile =
        LongPathOf(ToWide(outputFolder)) + L"\\" + (realName.empty() ? ToWide(title + ".pdf") : realName);
    if (!unreadable.empty())
        merge.failure = UnreadableFileReason(unreadable);
    else if (merge.job.names.given.empty())
        merge.failure = kNoPdfFiles;
    else if (pdftkFolder.empty())
        merge.failure = PdftkNotFoundReason();
    merge.job.commandLine = MergeCommandLine(pdftkFolder, InputList(merge.job.names.given), merge.job.output);
    if (merge.failure.empty() && merge.job.commandLine.size() > kMaxCommandLine)
        merge.failure = ComposeSteps(merge.job, shortFolder.empty() ? FolderForm(check, folder, merge.failure)
                                                                    : shortFolder,
                                     pdftkFolder, check);
    return merge;
}

RowMerge ComposeRowMerge(HWND list, RowId row, int rowHint, HWND outputBox, TextArray& files, MergeRunContext& run)
{
    NameCheck& check = run.names;
    const Text folder = GetCellText(list, rowHint, ColumnPath);
    // Everything that goes to the disk runs off the window's thread, while
    // the window handles its messages: a NAS that went offline holds each
    // look at it until the network gives up.
    Text failure;
    std::vector<EntryNames> listed;
    RunAside(
        [&]() {
            // A row that a scan reached through an 8.3 name that another
            // folder has too is not listed: which of them it found, nothing
            // tells. Nor is one whose name the code page cannot spell, on a
            // volume without 8.3 names ("?" stands for what it lacks, and no
            // real name holds one).
            failure = UnspellableFolderReason(folder);
            const Text shortFolder = failure.empty() ? SoundShortPath(check, folder, failure) : Text();
            // Where its own path is too long to list, through its sound
            // short form.
            const bool tooLong = ToWide(FolderBase(folder) + kPdfPattern).size() >= MAX_PATH;
            const Text listedFolder = tooLong && !shortFolder.empty() ? shortFolder : folder;
            FolderListing whole;
            files.clear();
            if (failure.empty() && EnumerateFiles(listedFolder, kPdfPattern, files, &listed, NULL, &whole) < 0)
                failure = whole.error == ERROR_FILENAME_EXCED_RANGE ? Text(kFolderTooDeep)
                                                                    : ListingFailureReason(whole.error, folder);
            // Its 8.3 names are judged by this same listing: no second one.
            if (failure.empty())
                KnowListing(check, SearchBase(listedFolder, kPdfPattern), whole.entries);
        },
        run.pump);
    // The window handled its messages meanwhile: the row may have moved, or
    // gone. Read after the files were collected: whatever the box and the
    // row hold now.
    RowMerge merge;
    const int index = RowIndexOf(list, row, rowHint);
    merge.gone = index < 0 || (run.stopped && run.stopped());
    if (merge.gone)
        return merge;
    const Text box = WindowText(outputBox), title = GetCellText(list, index, ColumnTitle);
    RunAside(
        [&]() {
            Text outputFailure;
            const Text outputFolder = FolderForm(&check, box.empty() ? RunDirectory() : box, outputFailure);
            if (failure.empty() && outputFailure.empty() && !outputFolder.empty() && SameFolder(folder, outputFolder))
                failure = kRowIsOutputFolder;
            if (failure.empty())
                merge = ComposeMerge(files, folder, title, outputFolder, run.pdftkFolder, &listed, &check);
            if (!failure.empty())
                merge.failure = failure;
            else if (!outputFailure.empty())
                merge.failure = outputFailure;
        },
        run.pump);
    // Again: the window handled its messages while the output folder was
    // looked at.
    merge.job.row = row;
    merge.job.rowHint = RowIndexOf(list, row, index);
    merge.gone = merge.job.rowHint < 0;
    return merge;
}
