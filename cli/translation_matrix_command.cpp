// gaunt-tables translation-matrix N kd theta phi --output FILE: the two
// matrices A and B of one translation in NumPy's formats, for whatever
// language reads them next. FILE.npz holds both (members A.npy and B.npy);
// FILE.npy stands for the pair FILE_A.npy and FILE_B.npy. Every file is
// complete under its final name or absent, and none that exists is
// replaced, as with the table files.
#include <algorithm>
#include <climits>
#include <complex>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <gaunt/format/translation_kinds.h>
#include <gaunt/platform/exclusive_file.h>
#include <gaunt/translation/translation.h>

#include "command_support.h"
#include "commands.h"
#include "npy_file.h"
#include "stop_signals.h"

namespace gaunt::cli {

namespace {

namespace tr = gaunt::translation;

struct Request {
    int rowOrder = 0, columnOrder = 0;
    tr::Displacement d{};
    tr::Options options;
    bool inDouble = false;
    bool errorBound = false;
    std::string output;
};

int Order(const std::string& name, const std::string& text) {
    const WholeNumber number = ReadWholeNumber(name, text);
    if (number.value < 1 || number.value > tr::MaxOrder)
        throw UsageError(OutOfRange(name, number.text, "1 <= " + name + " <= " + std::to_string(tr::MaxOrder)));
    return static_cast<int>(number.value);
}

Request ReadRequest(const CommandLine& line) {
    Request r;
    if (line.arguments.size() != 4)
        throw UsageError("translation-matrix needs N kd theta phi, got " + std::to_string(line.arguments.size()) +
                         " arguments");
    r.rowOrder = Order("N", line.arguments[0]);
    r.columnOrder = line.columns ? Order("--columns", *line.columns) : r.rowOrder;
    r.d = {ReadDecimalReal("kd", line.arguments[1]), ReadDecimalReal("theta", line.arguments[2]),
           ReadDecimalReal("phi", line.arguments[3])};
    if (line.wave) {
        const auto wave = format::WaveNamed(*line.wave);
        if (!wave) throw UsageError("--wave = '" + *line.wave + "' is not one of " + std::string(format::WaveChoices));
        r.options.wave = *wave;
    }
    if (line.normalization) {
        const auto z = format::NormalizationNamed(*line.normalization);
        if (!z)
            throw UsageError("--normalization = '" + *line.normalization + "' is not one of " +
                             std::string(format::NormalizationChoices));
        r.options.normalization = *z;
    }
    if (line.method && *line.method != "fast" && *line.method != "direct")
        throw UsageError("--method = '" + *line.method + "' is not one of fast or direct");
    r.options.method = line.method && *line.method == "direct" ? tr::Method::Direct : tr::Method::Fast;
    if (line.accuracy && *line.accuracy != "fast" && *line.accuracy != "certified")
        throw UsageError("--accuracy = '" + ShortenedForMessage(*line.accuracy) + "' is not one of fast or certified");
    r.options.accuracy = line.accuracy && *line.accuracy == "certified" ? tr::Accuracy::Certified : tr::Accuracy::Fast;
    if (line.dtype && *line.dtype != "clongdouble" && *line.dtype != "complex128")
        throw UsageError("--dtype = '" + *line.dtype + "' is not one of clongdouble or complex128");
    r.inDouble = line.dtype && *line.dtype == "complex128";
    r.errorBound = line.errorBound;
    if (!line.output) throw UsageError("translation-matrix needs --output FILE (ending .npz or .npy)");
    r.output = *line.output;
    const auto endsWith = [&](const char* end) {
        return r.output.size() > std::strlen(end) && r.output.ends_with(end);
    };
    if (!endsWith(".npz") && !endsWith(".npy"))
        throw UsageError("--output = '" + r.output +
                         "' ends neither in .npz (one archive of A.npy and B.npy) nor in "
                         ".npy (FILE_A.npy and FILE_B.npy)");
    r.options.threads = 1;
    return r;
}

// The files the request writes: the archive, or the pair.
std::vector<std::string> FilesOf(const std::string& output) {
    if (output.ends_with(".npz")) return {output};
    const std::string stem = output.substr(0, output.size() - 4);
    return {stem + "_A.npy", stem + "_B.npy"};
}

// The element bytes as NumPy's files hold them. An extended value fills 10
// of its 16 bytes; the other 6 are set to 0, so that the same matrices
// always give the same file.
template <class T>
std::span<const unsigned char> BytesOf(std::vector<T>& values) {
    if constexpr (std::is_same_v<T, tr::Complex>)
        for (tr::Complex& z : values)
            for (int part = 0; part < 2; ++part)
                std::memset(reinterpret_cast<unsigned char*>(&z) + part * sizeof(long double) + 10, 0,
                            sizeof(long double) - 10);
    return {reinterpret_cast<const unsigned char*>(values.data()), values.size() * sizeof(T)};
}

// Writes the matrices and returns the largest error bound of an element
// relative to its row's norm, when asked for (carrying the bounds costs about
// as much again as the values).
template <class T>
long double Write(const Request& r, const tr::Plan& plan,
                  std::vector<std::unique_ptr<platform::ExclusiveFile>>& files) {
    const std::size_t count = plan.Rows() * plan.Columns();
    std::vector<T> A(count), B(count);
    long double largestBound = 0.0L;
    if (r.errorBound)
        tr::Matrices(plan, std::span(&r.d, 1), r.options, std::span<T>(A), std::span<T>(B), {&largestBound, 1});
    else
        tr::Matrices(plan, std::span(&r.d, 1), r.options, std::span<T>(A), std::span<T>(B));
    const std::string_view descr = std::is_same_v<T, tr::Complex> ? "<c32" : "<c16";
    const NpyMatrix a{descr, plan.Rows(), plan.Columns(), BytesOf(A)};
    const NpyMatrix b{descr, plan.Rows(), plan.Columns(), BytesOf(B)};
    if (files.size() == 1) {
        const NpzMember members[] = {{"A.npy", a}, {"B.npy", b}};
        WriteNpz(*files[0], members);
    } else {
        WriteNpy(*files[0], a);
        WriteNpy(*files[1], b);
    }
    return largestBound;
}

// The bound in two significant digits, as 3.2e-18.
std::string BoundText(long double bound) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2Lg", bound);
    return text;
}

std::string Bytes(std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; }

}  // namespace

int TranslationMatrixCommand(const CommandLine& line, const CommandStreams& io) {
    const std::string& command = line.commandName;
    Request r;
    try {
        r = ReadRequest(line);
    } catch (const UsageError& e) { return ReportUsage(io, command, e.what()); }
    r.options.stopRequested = [&io] { return StopSignalOf(io) != 0; };
    const std::vector<std::string> names = FilesOf(r.output);
    for (const std::string& name : names)
        if (platform::FileNameTaken(name))
            return ReportFailure(io, command, name + " exists already: it is not replaced");
    // A pair is written whole or not at all: a failure drops both files.
    std::vector<std::unique_ptr<platform::ExclusiveFile>> files;
    const auto dropAll = [&files] {
        for (auto& file : files) file->Discard();
    };
    try {
        const tr::Plan plan(r.rowOrder, r.columnOrder);
        // The matrices are held whole before they are written: refused up
        // front where the machine cannot hold them.
        const tr::Bytes bytes = tr::BytesNeeded(plan, tr::Sink::Matrices, 1, 0, r.options);
        const std::uint64_t needed = (r.inDouble ? bytes.output / 2 : bytes.output) + bytes.working;
        const std::uint64_t available = tr::BytesAvailable();
        if (needed > available)
            return ReportFailure(
                io, command,
                "the matrices need " + Bytes(needed) + " of memory, and " + Bytes(available) + " are available");
        for (const std::string& name : names) files.push_back(std::make_unique<platform::ExclusiveFile>(name));
        const long double bound =
            r.inDouble ? Write<tr::DoubleComplex>(r, plan, files) : Write<tr::Complex>(r, plan, files);
        for (auto& file : files) file->Close();
        if (r.errorBound)
            io.err << "gaunt-tables " << command << ": largest error bound relative to its row: " << BoundText(bound)
                   << '\n';
    } catch (const tr::Stopped&) {
        dropAll();
        const int signal = StopSignalOf(io);
        io.err << "gaunt-tables " << command << ": stopped by " << SignalName(signal) << "; nothing was written\n";
        return ExitSignalBase + signal;
    } catch (const tr::InvalidDisplacement& e) {
        return ReportUsage(io, command, e.what());
    } catch (const tr::IndexOutOfRange& e) {
        return ReportUsage(io, command, e.what());
    } catch (const tr::NotEnoughMemory& e) {
        return ReportFailure(io, command, e.what());
    } catch (const std::bad_alloc&) {
        dropAll();
        return ReportFailure(io, command, "the matrices could not be allocated");
    } catch (const std::exception& e) {
        // A value beyond double's range (named), a write that failed (the
        // file and the reason): nothing is left under a final name.
        dropAll();
        return ReportFailure(io, command, e.what());
    }
    return ExitOk;
}

}  // namespace gaunt::cli
