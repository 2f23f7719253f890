#pragma once
// The pictures a command works on (--pictures): numbers counting from 0, as
// info lists them, and ranges with both ends included, separated by commas:
// "0-3,7,10-12". However the list is written, it stands for the pictures it
// names in the file's order, each once, so that a sheet or a GIF of them
// shows them as the file holds them.

#include <QString>
#include <optional>
#include <vector>

namespace Cli {

class PictureList
{
public:
    // The list in text; nothing, with what is wrong in problem, for an empty
    // or malformed one.
    static std::optional<PictureList> parse(const QString &text, QString &problem);

    // The pictures named, ascending, each once; false with a reason in
    // error when one is not among count pictures.
    bool resolve(int count, std::vector<int> &pictures, QString &error) const;

private:
    struct Range
    {
        qint64 first;
        qint64 last;
    };
    std::vector<Range> m_ranges;
};

} // namespace Cli
