#pragma once

namespace zemrak {

// Temporary files that a signal ending the program must not leave behind. Their names are kept
// in a fixed table, so that the handler reads them without allocating, takes no lock and calls
// only unlink, signal and raise.
//
// Removes the registered files on SIGINT, SIGTERM, SIGHUP and SIGPIPE, then ends the program as
// the signal would have. A signal that is ignored or already handled (SDL turns SIGINT into a
// quit event) keeps its handling.
void removeTemporaryFilesOnSignals();

// Registers a temporary file's name: the handle to forget it by. Throws WriteError naming the
// path when it is too long for the table or the table is full.
int registerTemporaryFile(const char* path);
// Called once the file is gone or has its final name.
void forgetTemporaryFile(int handle);

}  // namespace zemrak
