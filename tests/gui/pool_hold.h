#pragma once

#include <QSemaphore>
#include <QThreadPool>

namespace lumora::test {

// Keeps every worker of the global pool busy until released: a search that
// has started cannot read a book meanwhile, however quick the workers are.
class PoolHold
{
public:
    PoolHold()
        : m_held(QThreadPool::globalInstance()->maxThreadCount())
    {
        QSemaphore running;
        for (int i = 0; i < m_held; ++i)
            QThreadPool::globalInstance()->start([this, &running] {
                running.release();
                m_gate.acquire();
            });
        running.acquire(m_held);
    }
    ~PoolHold() { release(); }
    void release()
    {
        m_gate.release(m_held);
        m_held = 0;
    }

private:
    QSemaphore m_gate;
    int m_held;
};

} // namespace lumora::test
