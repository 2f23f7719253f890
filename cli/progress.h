#pragma once
// The progress line of a long conversion on a terminal: pictures done out of
// those known so far, redrawn in place on the error stream. Silent when the
// stream is not a terminal, so pipes and logs see only the messages.

#include <QElapsedTimer>
#include <QTextStream>
#include <atomic>
#include <chrono>
#include <mutex>

namespace Cli {

class Progress
{
public:
    // Draws on err only when terminal is set, and only once the run has
    // taken longer than `after`: short runs stay quiet.
    Progress(QTextStream &err, bool terminal,
             std::chrono::milliseconds after = std::chrono::milliseconds(500));
    ~Progress() { finish(); }
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // A file's pictures became known (its header or manifest was read).
    void addTotal(int pictures) { m_total += pictures; }
    // Pictures converted; safe from any thread.
    void advance(int pictures = 1);
    // Removes the line, for good.
    void finish();

    // Writes a message line on err with the progress line out of its way;
    // every message of a run that may draw goes through here.
    void message(const QString &line);

private:
    void draw();
    void clearLine();

    QTextStream &m_err;
    const bool m_terminal;
    QElapsedTimer m_clock;
    std::atomic<int> m_total{0};
    std::atomic<int> m_done{0};
    std::atomic<qint64> m_nextDraw;
    std::mutex m_mutex; // guards m_err and m_shown
    bool m_shown = false;
    bool m_finished = false;
};

} // namespace Cli
