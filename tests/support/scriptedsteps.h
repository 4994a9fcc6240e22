#pragma once
// Steps a test runs in order while the window serves events (inside modal loops too), each once
// its condition holds: how a test clicks through a flow that opens message boxes of its own.
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

namespace kestrova::test {

struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};

// Checks the front step every few milliseconds on a timer owned by `owner`; a step that serves
// events is not re-entered.
inline void runSteps(QObject* owner, std::deque<Step> steps)
{
    auto* poll = new QTimer(owner);
    auto pending = std::make_shared<std::deque<Step>>(std::move(steps));
    auto busy = std::make_shared<bool>(false);
    QObject::connect(poll, &QTimer::timeout, owner, [poll, pending, busy] {
        if (*busy)
            return;
        *busy = true;
        while (!pending->empty() && pending->front().ready()) {
            const Step step = pending->front();
            pending->pop_front();
            step.act();
        }
        *busy = false;
        if (pending->empty())
            poll->stop();
    });
    poll->start(2);
}

} // namespace kestrova::test
