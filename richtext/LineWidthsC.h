// The widths of a document's lines as a count of lines for each width, so
// that the widest is known at once however the lines change, come and go.
#ifndef QRV_RICHTEXT_LINEWIDTHSC_H
#define QRV_RICHTEXT_LINEWIDTHSC_H

#include <map>
#include <vector>

class LineWidthsC {
public:
    void Add(int width);
    // A width added before.
    void Remove(int width);
    void Clear();
    // 0 without lines.
    int Widest() const;

private:
    // Widths of a screen are counted in place; wider ones, rare, in the map.
    static constexpr int denseLimit = 8192;
    std::vector<long> dense;
    std::map<int, long> wide;
    // The widest width counted in dense, -1 when none.
    int denseWidest = -1;

    static bool IsDense(int width) { return width >= 0 && width < denseLimit; }
};

#endif
