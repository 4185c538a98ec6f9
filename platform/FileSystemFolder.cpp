#include "FileSystemFolder.h"

#include "platform/DirectoryListing.h"
#include "platform/DirectoryReader.h"
#include "platform/Failure.h"
#include "platform/FileSystemObject.h"
#include "platform/HostNames.h"
#include "platform/NameOrder.h"

QString FileSystemFolder::Name() const {
    return m_path.names.isEmpty() ? QString() : m_path.names.last();
}

void FileSystemFolder::list(DirectoryListing& listing) const {
    const int fd = DirectoryReader::openFolder(hostPath());
    if (fd < 0)
        throw FileSystemObject::failureOfHostError(-fd);
    const int error = m_readers->make()->read(fd, listing);
    DirectoryReader::close(fd);
    if (error != 0)
        throw FileSystemObject::failureOfHostError(error);
    NameOrder::sort(listing);
}

FileSystemItems<FileSystemFolder> FileSystemFolder::SubFolders() const {
    DirectoryListing listing;
    list(listing);
    std::vector<FileSystemFolder> items;
    items.reserve(listing.folderCount);
    for (std::uint32_t i = 0; i < listing.folderCount; ++i) {
        const auto& entry = listing.entries[i];
        items.emplace_back(
            m_path.child(HostNames::toDisplay(listing.name(entry), entry.nameLength)), *m_readers);
    }
    return FileSystemItems<FileSystemFolder>(std::move(items));
}
