#include "FileSystemFile.h"

#include "platform/FileSystemFolder.h"

FileSystemFolder FileSystemFile::ParentFolder() const {
    return FileSystemFolder(m_path.parent());
}
