#pragma once
// The groups of a file's pictures, as the game plays an animation's
// directions: the first picture and each key frame start a group.

#include "sti.h"

#include <vector>

// The group of each picture, counted from 0.
inline std::vector<int> pictureGroups(const Sti &document)
{
    std::vector<int> groups;
    groups.reserve(std::size_t(document.count()));
    int current = -1;
    for (int i = 0; i < document.count(); ++i) {
        if (i == 0 || document.picture(i).KeyFrame)
            ++current;
        groups.push_back(current);
    }
    return groups;
}
