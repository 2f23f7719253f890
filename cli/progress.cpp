#include "progress.h"

namespace Cli {

namespace {

// Redrawn at most this often: a terminal that is written for every picture
// costs more than the pictures.
constexpr qint64 RedrawMs = 100;

} // namespace

Progress::Progress(QTextStream &err, bool terminal, std::chrono::milliseconds after)
    : m_err(err), m_terminal(terminal), m_nextDraw(after.count())
{
    m_clock.start();
}

void Progress::advance(int pictures)
{
    m_done += pictures;
    if (!m_terminal)
        return;
    qint64 due = m_nextDraw.load(std::memory_order_relaxed);
    const qint64 now = m_clock.elapsed();
    // One thread wins each redraw; the others go on converting.
    if (now >= due && m_nextDraw.compare_exchange_strong(due, now + RedrawMs))
        draw();
}

void Progress::draw()
{
    const std::lock_guard lock(m_mutex);
    if (m_finished)
        return;
    m_err << "\r" << m_done.load() << '/' << m_total.load() << " pictures";
    m_err.flush();
    m_shown = true;
}

void Progress::clearLine()
{
    if (!m_shown)
        return;
    // Back to the start of the line and erase it.
    m_err << "\r\x1b[K";
    m_err.flush();
    m_shown = false;
}

void Progress::finish()
{
    const std::lock_guard lock(m_mutex);
    clearLine();
    m_finished = true;
}

void Progress::message(const QString &line)
{
    const std::lock_guard lock(m_mutex);
    clearLine();
    m_err << line << Qt::endl;
}

} // namespace Cli
