// The window's table run: WriteCoefficientFile refuses an existing file,
// creates the coefficient file, has the table generator fill it group by
// group (letting the window handle its messages before each group and
// stopping on request), and on a stop or a failure removes what it wrote.
// The recursion itself lives in recursion_steps.h, the single coefficient in
// single_coefficient.cpp and the generator in table_generator.cpp.
#include <gaunt/kernel/Gaunt_recursive.h>

#include <gaunt/kernel/coefficient_table.h>
#include <gaunt/platform/exclusive_file.h>
#include <gaunt/kernel/file_exists_error.h>
#include <gaunt/kernel/record_file.h>

namespace gaunt::kernel {

namespace {

const std::string kLfCr = "\n\r";

std::string FileExistsText() {
    return "File already exists! " + kLfCr + kLfCr + "We will not do the same work again! " + kLfCr;
}

std::string RunFailedText() {
    return "WARNING! " + kLfCr + kLfCr + "Backward Recursion for Gaunt Coefficients failed (eps>10e-5)! " +
           kLfCr + "Process aborted! " + kLfCr;
}

void RaiseRunAborted(const TableRunHost& host) {
    if (host.runAborted != nullptr) *host.runAborted = FlagRaised;
}

}  // namespace

void WriteCoefficientFile(std::int8_t N, std::int8_t n, const std::string& fileName,
                          const TableRunHost& host, const TableRunOptions& options) {
    try {
        // Real files only: a directory of that name is not reported (creating
        // the file then fails and takes the failure path). A file that this
        // process is still writing counts as existing, although its name
        // appears only when it is complete: a second Start for the same table,
        // nested inside the first run's message pump, must find it.
        if (platform::FileNameTaken(fileName)) throw EFileExistsError(FileExistsText());
    } catch (const EFileExistsError& e) {
        if (host.showMessage) host.showMessage(e.what());
        return;
    }

    std::unique_ptr<RecordSink> sink;
    try {
        sink = options.openSink ? options.openSink(fileName) : CreateExclusiveFile(fileName);
        const auto stopBeforeGroup = [&host] {
            if (host.processMessages) host.processMessages();
            return host.stopRequest != nullptr && *host.stopRequest != FlagLowered;
        };
        const TableRunEnd end =
            GenerateCoefficientRecords(N, n, *sink, stopBeforeGroup, options.factorials, options.insideGroup);
        if (end == TableRunEnd::Stopped) {
            sink->Discard();
            RaiseRunAborted(host);
            return;
        }
        sink->Close();
    } catch (...) {
        try {
            if (host.showMessage) host.showMessage(RunFailedText());
        } catch (...) {
            if (sink) sink->Discard();
            RaiseRunAborted(host);
            throw;
        }
        if (sink) sink->Discard();
        RaiseRunAborted(host);
    }
}

void WriteCoefficientFile(std::int8_t N, std::int8_t n, const std::string& fileName,
                          const TableRunHost& host) {
    WriteCoefficientFile(N, n, fileName, host, TableRunOptions{});
}

}  // namespace gaunt::kernel
