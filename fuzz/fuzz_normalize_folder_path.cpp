// NormalizeFolderPath: every "/" becomes "\", a trailing "\" is added when missing, the first
// character is put in upper case, nothing else changes, and normalizing again changes nothing.
#include "FuzzInput.h"
#include "common/modMain.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = textOf(data, size);
    const QString path = modMain::NormalizeFolderPath(text);
    const bool endsInSeparator = text.endsWith(u'/') || text.endsWith(u'\\');
    FUZZ_CHECK(path.size() == text.size() + (endsInSeparator ? 0 : 1));
    FUZZ_CHECK(path.endsWith(u'\\'));
    FUZZ_CHECK(!path.contains(u'/'));
    for (qsizetype i = 1; i < text.size(); ++i)
        FUZZ_CHECK(path.at(i) == (text.at(i) == u'/' ? QChar(u'\\') : text.at(i)));
    if (text.isEmpty())
        FUZZ_CHECK(path == QStringLiteral("\\"));
    else
        FUZZ_CHECK(path.at(0) == (text.at(0) == u'/' ? QChar(u'\\') : text.at(0).toUpper()));
    FUZZ_CHECK(modMain::NormalizeFolderPath(path) == path);
    return 0;
}
