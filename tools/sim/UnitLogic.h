#pragma once

// The unit's answer to each whole request, and what the request changes in its
// state. No I/O here: SimUnit feeds it requests and sends the replies.

#include "sim/UnitState.h"

#include <QByteArray>
#include <optional>

namespace kv7sim {

class UnitLogic {
public:
    explicit UnitLogic(UnitState &state) : m_state(state) {}

    // The reply to one whole request, or nothing when the unit stays silent (a
    // request it does not know, or one its current mode does not take).
    std::optional<QByteArray> handle(const QByteArray &request);

    // The reply to a read "r" + letter, from the state; nothing for an unknown letter.
    std::optional<QByteArray> readReply(char letter) const;

private:
    std::optional<QByteArray> handleProgramming(const QByteArray &request);
    std::optional<QByteArray> handleNormal(const QByteArray &request);
    QByteArray identify() const;
    void storeObject(ObjectKind kind, const QByteArray &record);
    void leaveProgrammingMode();

    UnitState &m_state;
};

} // namespace kv7sim
