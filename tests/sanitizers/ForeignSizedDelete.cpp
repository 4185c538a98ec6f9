// Sanitizer builds only (FOLDERTREK_SANITIZE), compiled into every program that links the windows.
//
// AddressSanitizer checks that a sized delete names the size that was allocated. Some outside
// libraries free their own objects with a wrong size, and the sanitizer has no suppression for
// that report. This sized delete hands the calls made from inside those libraries to the unsized
// delete, which still checks everything but the size, and every other call, ours included, to
// the sanitizer's own sized delete, so the check stays on for our code.
#include <dlfcn.h>
#include <link.h>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Each library, with the reason its sized deletes are not checked.
constexpr const char* foreignLibraries[] = {
    // Qt WebEngine 6.4.2 (Debian 12): new-delete-type-mismatch inside the engine's own code,
    // with no frame of ours, as soon as a web view is created.
    "libQt6WebEngineCore.so.6",
};

struct CodeRange {
    std::uintptr_t begin;
    std::uintptr_t end;
};

CodeRange foreignCode[32];
int foreignCodeCount = 0;

using SizedDelete = void (*)(void*, std::size_t) noexcept;
SizedDelete sanitizerSizedDelete = nullptr;

bool isForeignLibrary(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    for (const char* foreign : foreignLibraries) {
        if (std::strcmp(name, foreign) == 0)
            return true;
    }
    return false;
}

int noteForeignCode(dl_phdr_info* info, std::size_t /*size*/, void* /*data*/) {
    if (info->dlpi_name == nullptr || !isForeignLibrary(info->dlpi_name))
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_X) == 0)
            continue;
        if (foreignCodeCount == int(sizeof foreignCode / sizeof foreignCode[0]))
            return 1;
        const std::uintptr_t begin = info->dlpi_addr + header.p_vaddr;
        foreignCode[foreignCodeCount++] = {begin, begin + header.p_memsz};
    }
    return 0;
}

// Before the program's other constructors; until then every sized delete goes unsized.
__attribute__((constructor(101))) void findForeignCode() {
    dl_iterate_phdr(noteForeignCode, nullptr);
    sanitizerSizedDelete = reinterpret_cast<SizedDelete>(dlsym(RTLD_NEXT, "_ZdlPvm"));
}

bool isForeignCaller(const void* returnAddress) {
    const auto at = reinterpret_cast<std::uintptr_t>(returnAddress);
    for (int i = 0; i < foreignCodeCount; ++i) {
        if (at >= foreignCode[i].begin && at < foreignCode[i].end)
            return true;
    }
    return false;
}

}  // namespace

void operator delete(void* pointer, std::size_t size) noexcept {
    if (sanitizerSizedDelete == nullptr || isForeignCaller(__builtin_return_address(0))) {
        ::operator delete(pointer);
        return;
    }
    sanitizerSizedDelete(pointer, size);
}
