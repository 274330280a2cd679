// The widths of lines, in pixels or in characters, as a count of lines for
// each width, so that the widest is known at once however the lines
// change, come and go.
#ifndef QRV_SHELL_LINEWIDTHSC_H
#define QRV_SHELL_LINEWIDTHSC_H

#include <map>
#include <vector>

class LineWidthsC {
public:
    void Add(long width);
    // Counts one line of that width fewer.  Returns false, changing
    // nothing, when no line of that width is counted.
    bool Remove(long width);
    void Clear();
    // 0 without lines.
    long Widest() const;

private:
    // Widths of a screen are counted in place; wider ones, rare, in the map.
    static constexpr long denseLimit = 8192;
    std::vector<long> dense;
    std::map<long, long> wide;
    // The widest width counted in dense, -1 when none.
    long denseWidest = -1;

    static bool IsDense(long width) { return width >= 0 && width < denseLimit; }
};

#endif
