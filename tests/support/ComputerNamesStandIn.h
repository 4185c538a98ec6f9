#pragma once

#include "platform/ComputerInfo.h"

#include <functional>

// While alive, the computer's and the user's names come from here: from `computer` and `user`
// where set, from the host where not (nothing stands for a name that cannot be read).
class ComputerNamesStandIn : public ComputerInfo::Names {
public:
    ComputerNamesStandIn() { ComputerInfo::useNames(this); }
    ~ComputerNamesStandIn() override { ComputerInfo::useNames(nullptr); }
    ComputerNamesStandIn(const ComputerNamesStandIn&) = delete;
    ComputerNamesStandIn& operator=(const ComputerNamesStandIn&) = delete;

    using Name = std::function<std::optional<QByteArray>()>;
    Name computer;
    Name user;

    [[nodiscard]] std::optional<QByteArray> computerName() const override {
        return computer ? computer() : Names::computerName();
    }
    [[nodiscard]] std::optional<QByteArray> userName() const override {
        return user ? user() : Names::userName();
    }
};
