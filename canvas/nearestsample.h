#pragma once
// The one sampling rule of every nearest-neighbour stretch of the canvas:
// each target pixel takes the source pixel under its centre. Reducing a view
// by its zoom thus keeps one fixed pixel of every cell, and whatever relies
// on which pixel that is (the commit, the whole-cell step) uses this rule.

// The source coordinate under the centre of target coordinate t, when
// sourceSize pixels are stretched over targetSize.
constexpr int nearestSample(int t, int sourceSize, int targetSize)
{
    return int(((2LL * t + 1) * sourceSize) / (2LL * targetSize));
}
