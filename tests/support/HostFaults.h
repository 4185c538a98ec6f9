#pragma once

#include "platform/CurrentFolder.h"
#include "platform/DirectoryReader.h"

#include <QString>

// Makes the host fail where the host would not (the tests run as root, where permissions never
// stop a read), through the platform's own interfaces: a test gives readers() to what lists
// folders (a FileSystemObject, a FolderScan, a window's setReaders) and entryCheck() to what
// makes a folder the current one (CurrentFolder::change, a window's setEntryCheck). They act as
// the host's do, except where a fault below is set. Paths are compared in their canonical
// Windows spelling; an absolute path given in another spelling ("c:/tmp/x/") is brought to it
// first, from the text alone, so that a fault can be set up before its drive exists. Safe to use
// from the walk's reading threads.
namespace HostFaults {
[[nodiscard]] const DirectoryReader::Kind& readers();
[[nodiscard]] const CurrentFolder::EntryCheck& entryCheck();

// Reading the folder at this Windows path fails with the host error (an errno value).
void failFolderListing(const QString& windowsPath, int hostErrno);
// Reading the folder at this Windows path waits until releaseHeldListings() (or clear()), as a
// read on a drive that stops answering does: the reader's thread is held, as the kernel holds it.
void holdFolderListing(const QString& windowsPath);
// Readers waiting in a held listing now.
[[nodiscard]] int heldListings();
// Lets every held read go on, and holds no more.
void releaseHeldListings();
// CurrentFolder::change on a text whose canonical path is this fails with the failure number.
void failFolderChange(const QString& windowsPath, int failureNumber);
// Every fault gone, held reads let go: the readers and the check act as the host's.
void clear();
}  // namespace HostFaults
