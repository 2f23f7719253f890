#pragma once
// An animation as an animated GIF, to show it where STI files mean nothing:
// the pictures of a document (all of them, or one group, the pictures from a
// key frame up to the next) in their order, each at its display offset, so
// that the sprite stays in place, index 0 transparent. The GIF is encoded by
// giflib, the frames on several threads at once.

#include <QByteArray>
#include <QString>

#include <vector>

class Sti;

namespace AnimatedGif {

struct Options
{
    // The group (counting from 0) whose pictures become the frames; -1 for
    // every picture.
    int group = -1;
    // The pictures that become the frames, in this order, when not empty
    // (group is then not looked at).
    std::vector<int> pictures;
    // Time each frame is shown, in milliseconds (GIF keeps hundredths of a
    // second: rounded to those).
    int delayMs = 100;
    // At most this many threads encode frames at once; 0 for one per core
    // (fewer for a small animation). The GIF is the same whatever the number.
    int threads = 0;
};

// How many groups the document's pictures form: a key frame starts one, and
// pictures before the first key frame form one of their own.
int groupCount(const Sti &document);

// The GIF of document's pictures, looping for ever; empty with a reason in
// error for a single page, a group or picture that does not exist, no
// pictures, or a frame larger than GIF allows.
QByteArray encode(const Sti &document, const Options &options, QString &error);

} // namespace AnimatedGif
