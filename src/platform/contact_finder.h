#pragma once
// Which shapes touch, step by step, without a dynamics world: a uniform grid finds the
// candidates near each shape that moved, Box2D's own overlap test (b2TestOverlap) decides, and a
// set of touching pairs turns the result into begins and ends. Nothing here knows scene
// objects; the physics world feeds it shapes in metres.
//
// Small shapes sit in every grid cell their box covers. Shapes too big for that (a sea edge, a
// whole-map obstacle) sit in a short list of their own that every moving shape also looks at.
// Still shapes cost nothing: only a shape that moved (or was just added) looks for partners.
// When few shapes moved, each looks through the cells it stands in; when most did (a battle),
// the cells are swept once instead and every pair sharing one is looked at in a single place.
// Either way the same pairs are found, with the overlap test asked in the same order.

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include <cstdint>
#include <vector>

namespace castra {

class ContactFinder {
public:
    using Id = uint32_t;
    // Whether shapes of two layers may touch at all (asked once when they first come near).
    using LayerTest = bool (*)(int a, int b);

    // A pair of shapes, the lower id first.
    struct Pair {
        Id a, b;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    };

    static constexpr float kCellSize = 1.0f; // metres
    // A shape covering more cells than this goes to the list of big shapes.
    static constexpr int kMaxCellsPerShape = 64;

    explicit ContactFinder(LayerTest layers);

    // A circle or a polygon (boxes are polygons) centred on `position`. The caller has checked
    // that the shape and the position are sane (finite, neither huge nor tiny).
    Id addCircle(float radius, int layer, b2Vec2 position);
    Id addPolygon(const b2PolygonShape& shape, int layer, b2Vec2 position);
    // Takes a shape out; the pairs it was in are appended to `ended`. They leave the list of
    // touching pairs at the next step (until then forEachTouching passes over them), and the
    // id is not given to another shape before that step either.
    void remove(Id id, std::vector<Pair>& ended);
    // Moves a shape. The contacts change at the next step.
    void move(Id id, b2Vec2 position);
    b2Vec2 position(Id id) const { return hot_[id].position; }

    // Finds the pairs that began and ended touching since the last step. Each list is sorted.
    void step();
    const std::vector<Pair>& begun() const { return begun_; }
    const std::vector<Pair>& ended() const { return ended_; }

    // Every pair touching now, in order, with whether it began at the last step.
    template <class F> void forEachTouching(F&& f) const {
        if (dropped_.empty()) {
            for (const Touch& t : touching_) f(t.pair, t.began == stepCount_);
            return;
        }
        for (const Touch& t : touching_)
            if (hot_[t.pair.a].alive && hot_[t.pair.b].alive) f(t.pair, t.began == stepCount_);
    }
    // Whether two shapes touch as of the last step (a shape taken out since touches nothing).
    bool touching(Id a, Id b) const { return pairs_.holds(a < b ? key(a, b) : key(b, a)); }

    // Every shape that holds a point (metres), in id order.
    template <class F> void forEachAt(b2Vec2 point, F&& f) const {
        std::vector<Id> found;
        collectAt(point, found);
        for (Id id : found) f(id);
    }

    // Every shape overlapping shape `id` where both stand now, in id order, until `f` says
    // false. Layers are not asked.
    template <class F> void forEachOverlapping(Id id, F&& f) const {
        std::vector<Id> found;
        collectOverlapping(id, found);
        for (Id other : found)
            if (!f(other)) return;
    }

    // Live shapes.
    int count() const { return live_; }

private:
    struct Touch {
        Pair pair;
        uint64_t began; // the step at which the pair began
    };
    struct CellRange {
        int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool operator==(const CellRange& o) const = default;
        int64_t cells() const { return int64_t(x1 - x0 + 1) * int64_t(y1 - y0 + 1); }
        bool holds(int32_t x, int32_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    };
    // What the search looks at for every candidate, packed apart from the shapes.
    struct Hot {
        b2AABB box{};
        b2Vec2 position{0, 0};
        float radius = 0; // of a circle
        int32_t layer = 0;
        bool alive = false;
        bool big = false;
        bool isCircle = true;
    };
    // What turns most candidates down before their boxes are read, in a small array of its own.
    struct Mark {
        uint32_t seen = 0; // the query that last looked at it
        bool moved = false;
    };
    struct Proxy {
        b2CircleShape circle;
        b2PolygonShape polygon;
        CellRange cells;         // the cells it stands in (small shapes)
        std::vector<Id> links;   // the shapes it touches, in order
    };

    static uint64_t key(Id a, Id b) { return (uint64_t(a) << 32) | b; }

    // The touching pairs by key (lower id first), in an open-addressed table: whether a pair
    // touches is one probe or two, whatever the crowd.
    class PairSet {
    public:
        PairSet() { slots_.assign(64, kEmpty); }
        bool holds(uint64_t k) const {
            for (size_t i = slot(k);; i = (i + 1) & mask()) {
                if (slots_[i] == k) return true;
                if (slots_[i] == kEmpty) return false;
            }
        }
        void insert(uint64_t k);
        void erase(uint64_t k);

    private:
        static constexpr uint64_t kEmpty = ~uint64_t{0};
        size_t mask() const { return slots_.size() - 1; }
        size_t slot(uint64_t k) const {
            k ^= k >> 31;
            k *= 0x9E3779B97F4A7C15ull;
            return size_t(k >> 32) & mask();
        }
        std::vector<uint64_t> slots_;
        size_t count_ = 0;
    };

    Id allocate();
    void place(Id id);
    void computeBox(Id id);
    static CellRange rangeOf(const b2AABB& box);
    void markMoved(Id id);
    void collide(Id id, bool sweep);
    void sweepCells();
    void consider(Id self, Id other);
    bool overlap(Id a, Id b) const;
    bool shapesOverlap(Id a, Id b) const;
    const b2Shape* shapeOf(Id id) const;
    void link(Id a, Id b);
    void collectAt(b2Vec2 point, std::vector<Id>& out) const;
    void collectOverlapping(Id id, std::vector<Id>& out) const;

    // The cells: an open-addressed table from cell coordinates to the shapes standing in the
    // cell. The first few sit in the cell itself, so that a cell costs one load; a crowded
    // cell keeps the rest in a list of its own.
    static constexpr uint32_t kInline = 4;
    struct alignas(32) Cell {
        uint64_t key;
        uint32_t count; // shapes in it; kFreeSlot when the slot holds no cell
        uint32_t more;  // the list of the shapes past kInline, when there are any
        Id ids[kInline];
    };
    template <class F> void forEachIn(const Cell& c, F&& f) const {
        const uint32_t n = c.count < kInline ? c.count : kInline;
        for (uint32_t i = 0; i < n; ++i) f(c.ids[i]);
        if (c.count > kInline)
            for (Id id : more_[c.more]) f(id);
    }
    const Cell* findCell(int32_t x, int32_t y) const;
    Cell& cellAt(int32_t x, int32_t y);
    void addToCell(int32_t x, int32_t y, Id id);
    void removeFromCell(int32_t x, int32_t y, Id id);
    // Takes shape `id` out of the cells of `from` and puts it in those of `to`, leaving alone
    // the cells both cover.
    void shift(Id id, const CellRange& from, const CellRange& to);
    void growTable();

    LayerTest layers_;
    std::vector<Hot> hot_;
    std::vector<Mark> marks_;
    std::vector<Proxy> proxies_;
    std::vector<Id> free_;
    std::vector<Id> moved_;
    std::vector<Id> big_;
    std::vector<Pair> begun_, ended_;
    // Every pair touching, in order: what the per-shape lists say, kept in one place so that
    // the continues are read in one sweep.
    std::vector<Touch> touching_, merged_;
    PairSet pairs_;
    // Pairs and ids of the shapes taken out since the last step: the step takes the pairs out
    // of touching_ and frees the ids.
    std::vector<Pair> dropped_;
    std::vector<Id> freed_;
    uint64_t stepCount_ = 0;
    uint32_t query_ = 0;
    int live_ = 0;
    int liveSmall_ = 0;

    std::vector<Cell> cells_;
    size_t used_ = 0; // slots holding a cell, empty or not
    std::vector<std::vector<Id>> more_;
    std::vector<uint32_t> freeMore_;
    std::vector<Id> sweepIds_;
};

} // namespace castra
