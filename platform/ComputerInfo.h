#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// The computer's name and the user's login name as the host gives them (8-bit text).
namespace ComputerInfo {
// The names as the source in use gives them. The host's: gethostname(), nothing when the call
// fails; the login name of the effective user (the password database's entry), nothing when the
// user has no entry.
[[nodiscard]] std::optional<QByteArray> computerName();
[[nodiscard]] std::optional<QByteArray> userName();

// Where the names come from. The base class is the host's; another can be put in place (the
// tests give names of every length, and names that cannot be read).
class Names {
public:
    virtual ~Names() = default;
    [[nodiscard]] virtual std::optional<QByteArray> computerName() const;
    [[nodiscard]] virtual std::optional<QByteArray> userName() const;

    [[nodiscard]] static const Names& host();
};
// The names used from now on; nullptr for the host's. They must outlive their use.
void useNames(const Names* names);

// Whether the process runs with the administrator's rights (root).
[[nodiscard]] bool runsAsAdministrator();

// The most address space the process may take (its soft limit, as `ulimit -v` sets it), in
// bytes; nothing when it is not limited.
[[nodiscard]] std::optional<qint64> addressSpaceLimit();
}  // namespace ComputerInfo
