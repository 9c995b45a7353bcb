#pragma once
// Test seams of the exclusive output files: watch the moments at which a
// file is made, written, about to be published and named (to stop or kill
// the process there), and take the hidden-name way of file systems that cannot
// make unnamed files. Not for the programs themselves.
#include <functional>
#include <string>

namespace gaunt::platform {

namespace exclusive_file_testing {

enum class Moment {
    Created,     // the temporary file exists, nothing written yet
    Written,     // after each Write
    Publishing,  // flushed to disk, just before the final name is taken
    Named,       // under its final name, the folder not flushed yet
};

// Called at every moment of every file with the file's final name; an empty
// function removes the observer.
void SetObserver(std::function<void(Moment, const std::string& path)> observer);

// While on, every new file is written under a hidden temporary name in its
// folder instead of without a name.
void ForceHiddenTemporaryName(bool on);

}  // namespace exclusive_file_testing

}  // namespace gaunt::platform
