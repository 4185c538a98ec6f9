// The host-name mapping: every byte string shows as a text that turns back into exactly those
// bytes, no two byte strings show alike, and no shown name holds what the program's paths and
// reports would misread.
#include "FuzzInput.h"
#include "platform/HostNames.h"

namespace {

void checkName(const QByteArray& host) {
    const auto size = std::size_t(host.size());
    const QString shown = HostNames::toDisplay(host);
    FUZZ_CHECK(HostNames::toHost(shown) == host);
    FUZZ_CHECK(HostNames::toDisplay(host.constData(), size) == shown);
    QByteArray utf8;
    HostNames::appendDisplayUtf8(utf8, host.constData(), size);
    FUZZ_CHECK(utf8 == shown.toUtf8());
    FUZZ_CHECK(HostNames::isPlain(host.constData(), size) == (utf8 == host));
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t c = shown.at(i).unicode();
        FUZZ_CHECK(c != u'\\' && c != u':' && !(c >= 1 && c < 0x20));
        if (QChar::isHighSurrogate(c)) {
            FUZZ_CHECK(i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate());
            ++i;
        } else {
            FUZZ_CHECK(!QChar::isLowSurrogate(c));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray host(reinterpret_cast<const char*>(data), qsizetype(size));
    checkName(host);
    // Two names cut from the same bytes: if they differ, so do their texts.
    if (size > 0) {
        const qsizetype cut = data[0] % qsizetype(size);
        const QByteArray first = host.left(cut);
        const QByteArray second = host.mid(cut);
        checkName(first);
        FUZZ_CHECK((first == second) ==
                   (HostNames::toDisplay(first) == HostNames::toDisplay(second)));
        const QByteArray flipped =
            QByteArray(host).replace(cut, 1, QByteArray(1, char(host.at(cut) ^ data[size - 1])));
        FUZZ_CHECK((flipped == host) ==
                   (HostNames::toDisplay(flipped) == HostNames::toDisplay(host)));
    }
    return 0;
}
