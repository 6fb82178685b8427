#include "platform/contact_finder.h"

#include <algorithm>
#include <cmath>

namespace castra {

namespace {
// Boxes are widened a little before they are compared, so that no pair Box2D's overlap test
// would call touching is lost to rounding in the boxes (the test itself has a tolerance).
constexpr float kSlack = 0.01f;

uint64_t cellKey(int32_t x, int32_t y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); }

b2Transform at(b2Vec2 p) {
    b2Transform xf;
    xf.p = p;
    xf.q.SetIdentity();
    return xf;
}

// floor() for coordinates already known to be sane, without the library call.
int32_t cellOf(float v) {
    const float q = v / ContactFinder::kCellSize;
    int32_t i = static_cast<int32_t>(q);
    return q < static_cast<float>(i) ? i - 1 : i;
}

// Two circles as b2TestOverlap judges them, without building the distance proxies: the
// distance between the centres, less both radii, must come below its tolerance. The
// arithmetic is the same, step for step, so the answer is the same to the last bit.
bool circlesOverlap(b2Vec2 a, float ra, b2Vec2 b, float rb) {
    const float d = b2Distance(a, b);
    if (d > ra + rb && d > b2_epsilon) return d - (ra + rb) < 10.0f * b2_epsilon;
    return true;
}

constexpr uint32_t kFreeSlot = ~0u;

ContactFinder::Pair ordered(ContactFinder::Id a, ContactFinder::Id b) {
    return a < b ? ContactFinder::Pair{a, b} : ContactFinder::Pair{b, a};
}
} // namespace

inline ContactFinder::CellRange ContactFinder::rangeOf(const b2AABB& box) {
    CellRange r;
    r.x0 = cellOf(box.lowerBound.x);
    r.y0 = cellOf(box.lowerBound.y);
    r.x1 = cellOf(box.upperBound.x);
    r.y1 = cellOf(box.upperBound.y);
    return r;
}

ContactFinder::ContactFinder(LayerTest layers) : layers_(layers) {
    cells_.resize(64);
    for (Cell& c : cells_) c.count = kFreeSlot;
}

ContactFinder::Id ContactFinder::allocate() {
    Id id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<Id>(proxies_.size());
        proxies_.emplace_back();
        hot_.emplace_back();
        marks_.emplace_back();
    }
    hot_[id].alive = true;
    Proxy& p = proxies_[id];
    p.links.clear();
    p.cells = CellRange{};
    return id;
}

ContactFinder::Id ContactFinder::addCircle(float radius, int layer, b2Vec2 position) {
    Id id = allocate();
    Proxy& p = proxies_[id];
    Hot& h = hot_[id];
    p.circle = b2CircleShape();
    p.circle.m_radius = radius;
    h.isCircle = true;
    h.radius = radius;
    h.layer = layer;
    h.position = position;
    place(id);
    return id;
}

ContactFinder::Id ContactFinder::addPolygon(const b2PolygonShape& shape, int layer, b2Vec2 position) {
    Id id = allocate();
    Proxy& p = proxies_[id];
    Hot& h = hot_[id];
    p.polygon = shape;
    h.isCircle = false;
    h.radius = 0;
    h.layer = layer;
    h.position = position;
    place(id);
    return id;
}

const b2Shape* ContactFinder::shapeOf(Id id) const {
    const Proxy& p = proxies_[id];
    return hot_[id].isCircle ? static_cast<const b2Shape*>(&p.circle) : static_cast<const b2Shape*>(&p.polygon);
}

void ContactFinder::place(Id id) {
    Proxy& p = proxies_[id];
    Hot& h = hot_[id];
    computeBox(id);
    // Whether the shape may cover too many cells, wherever it stands.
    b2Vec2 size = h.box.upperBound - h.box.lowerBound;
    double across = std::ceil(double(size.x) / kCellSize) + 1, up = std::ceil(double(size.y) / kCellSize) + 1;
    h.big = across * up > kMaxCellsPerShape;
    if (h.big) {
        big_.push_back(id);
    } else {
        const CellRange r = rangeOf(h.box);
        shift(id, CellRange{}, r);
        p.cells = r;
        ++liveSmall_;
    }
    ++live_;
    markMoved(id);
}

void ContactFinder::computeBox(Id id) {
    Hot& h = hot_[id];
    b2AABB& box = h.box;
    if (h.isCircle) {
        // What b2CircleShape::ComputeAABB gives, without the call.
        const float r = h.radius;
        box.lowerBound.Set(h.position.x - r, h.position.y - r);
        box.upperBound.Set(h.position.x + r, h.position.y + r);
    } else {
        proxies_[id].polygon.ComputeAABB(&box, at(h.position), 0);
    }
    box.lowerBound -= b2Vec2(kSlack, kSlack);
    box.upperBound += b2Vec2(kSlack, kSlack);
}

void ContactFinder::remove(Id id, std::vector<Pair>& ended) {
    Proxy& p = proxies_[id];
    Hot& h = hot_[id];
    if (!h.alive) return;
    for (Id other : p.links) {
        const Pair pair = ordered(id, other);
        ended.push_back(pair);
        auto& theirs = proxies_[other].links;
        theirs.erase(std::lower_bound(theirs.begin(), theirs.end(), id));
        pairs_.erase(key(pair.a, pair.b));
        dropped_.push_back(pair);
    }
    p.links.clear();
    if (h.big) {
        big_.erase(std::find(big_.begin(), big_.end(), id));
    } else {
        shift(id, p.cells, CellRange{});
        p.cells = CellRange{};
        --liveSmall_;
    }
    h.alive = false;
    --live_;
    freed_.push_back(id);
}

void ContactFinder::move(Id id, b2Vec2 position) {
    Hot& h = hot_[id];
    if (h.position.x == position.x && h.position.y == position.y) return;
    h.position = position;
    computeBox(id);
    if (!h.big) {
        // The cells hold only who stands in them, so a shape that stays in its cells touches
        // none of them.
        const CellRange r = rangeOf(h.box);
        Proxy& p = proxies_[id];
        if (!(r == p.cells)) {
            shift(id, p.cells, r);
            p.cells = r;
        }
    }
    markMoved(id);
}

void ContactFinder::markMoved(Id id) {
    Mark& k = marks_[id];
    if (k.moved) return;
    k.moved = true;
    moved_.push_back(id);
}

void ContactFinder::step() {
    ++stepCount_;
    begun_.clear();
    ended_.clear();
    // When most small shapes moved, the cells are swept once for the pairs among small shapes
    // instead of each moved shape looking through its own cells; unless the table of cells is
    // far bigger than the shapes need (a crowd that has thinned out), when the sweep would
    // cost more than the search it saves.
    size_t movedSmall = 0;
    for (Id m : moved_)
        if (hot_[m].alive && !hot_[m].big) ++movedSmall;
    const bool sweep = movedSmall * 2 > size_t(liveSmall_) && cells_.size() <= movedSmall * 32;
    // A pair of which both sides moved is looked at once, by the side with the lower id.
    for (Id m : moved_)
        if (hot_[m].alive) collide(m, sweep);
    if (sweep) sweepCells();
    for (Id m : moved_) marks_[m].moved = false;
    moved_.clear();
    std::sort(begun_.begin(), begun_.end());
    std::sort(ended_.begin(), ended_.end());
    if (begun_.empty() && ended_.empty() && dropped_.empty()) return;
    // The pairs that ended (or lost a shape since the last step) leave the list and those that
    // began join it, in order, in one pass. Every pair that ended was in it.
    std::sort(dropped_.begin(), dropped_.end());
    merged_.clear();
    auto b = begun_.begin();
    auto e = ended_.begin();
    auto d = dropped_.begin();
    for (const Touch& t : touching_) {
        for (; b != begun_.end() && *b < t.pair; ++b) merged_.push_back({*b, stepCount_});
        if (e != ended_.end() && *e == t.pair) {
            ++e;
            continue;
        }
        if (d != dropped_.end() && *d == t.pair) {
            ++d;
            continue;
        }
        merged_.push_back(t);
    }
    for (; b != begun_.end(); ++b) merged_.push_back({*b, stepCount_});
    touching_.swap(merged_);
    dropped_.clear();
    free_.insert(free_.end(), freed_.begin(), freed_.end());
    freed_.clear();
}

bool ContactFinder::overlap(Id a, Id b) const {
    if (!b2TestOverlap(hot_[a].box, hot_[b].box)) return false;
    return shapesOverlap(a, b);
}

bool ContactFinder::shapesOverlap(Id a, Id b) const {
    const Hot& p = hot_[a];
    const Hot& q = hot_[b];
    if (p.isCircle && q.isCircle) return circlesOverlap(p.position, p.radius, q.position, q.radius);
    return b2TestOverlap(shapeOf(a), 0, shapeOf(b), 0, at(p.position), at(q.position));
}

void ContactFinder::collide(Id m, bool sweep) {
    Proxy& p = proxies_[m];
    Hot& h = hot_[m];
    // The pairs it was in: still touching?
    for (size_t k = 0; k < p.links.size();) {
        Id x = p.links[k];
        if ((x < m && marks_[x].moved) || overlap(m, x)) {
            ++k;
            continue;
        }
        const Pair gone = ordered(m, x);
        ended_.push_back(gone);
        pairs_.erase(key(gone.a, gone.b));
        auto& theirs = proxies_[x].links;
        theirs.erase(std::lower_bound(theirs.begin(), theirs.end(), m));
        p.links.erase(p.links.begin() + static_cast<std::ptrdiff_t>(k));
    }
    // New partners near it. A shape met in several cells is looked at once.
    if (++query_ == 0) {
        for (Mark& k : marks_) k.seen = 0;
        query_ = 1;
    }
    marks_[m].seen = query_;
    const CellRange r = h.big ? rangeOf(h.box) : p.cells;
    if (!h.big && sweep) {
        // Its small partners are found by the sweep.
    } else if (!h.big || r.cells() <= liveSmall_) {
        for (int32_t x = r.x0; x <= r.x1; ++x)
            for (int32_t y = r.y0; y <= r.y1; ++y)
                if (const Cell* c = findCell(x, y))
                    forEachIn(*c, [&](Id other) {
                        if (other != m) consider(m, other);
                    });
    } else {
        for (Id other = 0; other < hot_.size(); ++other)
            if (hot_[other].alive && !hot_[other].big) consider(m, other);
    }
    for (Id other : big_) consider(m, other);
}

inline void ContactFinder::consider(Id self, Id other) {
    Mark& k = marks_[other];
    if (k.seen == query_) return;
    k.seen = query_;
    if (other < self && k.moved) return; // that one looks at this pair itself
    const Hot& o = hot_[other];
    const Hot& h = hot_[self];
    if (!b2TestOverlap(h.box, o.box)) return;
    if (!layers_(h.layer, o.layer)) return;
    if (touching(self, other)) return;
    if (!shapesOverlap(self, other)) return;
    link(self, other);
    begun_.push_back(ordered(self, other));
}

// Every pair of small shapes sharing a cell, of which at least one moved. A pair sharing
// several cells is looked at in one: the cell of the low corner of where their boxes meet. Who
// looks at it, and so the order of the overlap test, is as in collide().
void ContactFinder::sweepCells() {
    std::vector<Id>& ids = sweepIds_;
    for (const Cell& c : cells_) {
        if (c.count == kFreeSlot || c.count < 2) continue;
        const int32_t x = static_cast<int32_t>(uint32_t(c.key >> 32));
        const int32_t y = static_cast<int32_t>(uint32_t(c.key));
        const Id* first = c.ids;
        uint32_t n = c.count;
        if (n > kInline) {
            ids.assign(c.ids, c.ids + kInline);
            ids.insert(ids.end(), more_[c.more].begin(), more_[c.more].end());
            first = ids.data();
        }
        for (uint32_t i = 0; i + 1 < n; ++i) {
            const Id a = first[i];
            const bool aMoved = marks_[a].moved;
            const b2AABB& aBox = hot_[a].box;
            for (uint32_t j = i + 1; j < n; ++j) {
                const Id b = first[j];
                const bool bMoved = marks_[b].moved;
                if (!aMoved && !bMoved) continue;
                const b2AABB& bBox = hot_[b].box;
                if (!b2TestOverlap(aBox, bBox)) continue;
                if (cellOf(std::max(aBox.lowerBound.x, bBox.lowerBound.x)) != x ||
                    cellOf(std::max(aBox.lowerBound.y, bBox.lowerBound.y)) != y)
                    continue;
                const Id self = aMoved && bMoved ? std::min(a, b) : aMoved ? a : b;
                const Id other = self == a ? b : a;
                if (!layers_(hot_[self].layer, hot_[other].layer)) continue;
                if (touching(self, other)) continue;
                if (!shapesOverlap(self, other)) continue;
                link(self, other);
                begun_.push_back(ordered(self, other));
            }
        }
    }
}

void ContactFinder::PairSet::insert(uint64_t k) {
    if ((count_ + 1) * 2 > slots_.size()) {
        std::vector<uint64_t> old(slots_.size() * 2, kEmpty);
        old.swap(slots_);
        count_ = 0;
        for (uint64_t o : old)
            if (o != kEmpty) insert(o);
    }
    size_t i = slot(k);
    for (; slots_[i] != kEmpty; i = (i + 1) & mask())
        if (slots_[i] == k) return;
    slots_[i] = k;
    ++count_;
}

// Linear probing without tombstones: the keys after the hole that would no longer be found
// past it move up into it.
void ContactFinder::PairSet::erase(uint64_t k) {
    size_t i = slot(k);
    while (slots_[i] != k) {
        if (slots_[i] == kEmpty) return;
        i = (i + 1) & mask();
    }
    slots_[i] = kEmpty;
    --count_;
    for (size_t j = (i + 1) & mask(); slots_[j] != kEmpty; j = (j + 1) & mask()) {
        const size_t home = slot(slots_[j]);
        // Whether home lies cyclically in (i, j]: then the key stays where it is.
        const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (stays) continue;
        slots_[i] = slots_[j];
        slots_[j] = kEmpty;
        i = j;
    }
}

void ContactFinder::link(Id a, Id b) {
    auto add = [&](Id self, Id other) {
        auto& links = proxies_[self].links;
        links.insert(std::lower_bound(links.begin(), links.end(), other), other);
    };
    add(a, b);
    add(b, a);
    pairs_.insert(a < b ? key(a, b) : key(b, a));
}

void ContactFinder::collectAt(b2Vec2 point, std::vector<Id>& out) const {
    auto test = [&](Id id) {
        if (shapeOf(id)->TestPoint(at(hot_[id].position), point)) out.push_back(id);
    };
    if (const Cell* c = findCell(cellOf(point.x), cellOf(point.y))) forEachIn(*c, test);
    for (Id id : big_) test(id);
    std::sort(out.begin(), out.end());
}

void ContactFinder::collectOverlapping(Id id, std::vector<Id>& out) const {
    const Hot& h = hot_[id];
    auto test = [&](Id other) {
        if (other != id && overlap(id, other)) out.push_back(other);
    };
    const CellRange r = rangeOf(h.box);
    if (!h.big || r.cells() <= liveSmall_) {
        for (int32_t x = r.x0; x <= r.x1; ++x)
            for (int32_t y = r.y0; y <= r.y1; ++y)
                if (const Cell* c = findCell(x, y)) forEachIn(*c, test);
    } else {
        for (Id other = 0; other < hot_.size(); ++other)
            if (hot_[other].alive && !hot_[other].big) test(other);
    }
    for (Id other : big_) test(other);
    // A shape covering several cells is met in each of them.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// ---- The cells

void ContactFinder::shift(Id id, const CellRange& from, const CellRange& to) {
    for (int32_t x = from.x0; x <= from.x1; ++x)
        for (int32_t y = from.y0; y <= from.y1; ++y)
            if (!to.holds(x, y)) removeFromCell(x, y, id);
    for (int32_t x = to.x0; x <= to.x1; ++x)
        for (int32_t y = to.y0; y <= to.y1; ++y)
            if (!from.holds(x, y)) addToCell(x, y, id);
}

void ContactFinder::addToCell(int32_t x, int32_t y, Id id) {
    Cell& c = cellAt(x, y);
    if (c.count < kInline) {
        c.ids[c.count++] = id;
        return;
    }
    if (c.count == kInline) {
        if (!freeMore_.empty()) {
            c.more = freeMore_.back();
            freeMore_.pop_back();
        } else {
            c.more = static_cast<uint32_t>(more_.size());
            more_.emplace_back();
        }
    }
    more_[c.more].push_back(id);
    ++c.count;
}

void ContactFinder::removeFromCell(int32_t x, int32_t y, Id id) {
    Cell* c = const_cast<Cell*>(findCell(x, y));
    if (!c) return;
    // The last shape of the cell takes the place of the one that leaves.
    Id* found = nullptr;
    const uint32_t n = c->count < kInline ? c->count : kInline;
    for (uint32_t i = 0; i < n && !found; ++i)
        if (c->ids[i] == id) found = &c->ids[i];
    if (c->count > kInline) {
        std::vector<Id>& rest = more_[c->more];
        if (!found) {
            auto it = std::find(rest.begin(), rest.end(), id);
            if (it == rest.end()) return;
            found = &*it;
        }
        *found = rest.back();
        rest.pop_back();
        if (rest.empty()) freeMore_.push_back(c->more);
    } else {
        if (!found) return;
        *found = c->ids[c->count - 1];
    }
    --c->count;
}

namespace {
size_t slotOf(uint64_t key, size_t mask) {
    key ^= key >> 29;
    key *= 0x9E3779B97F4A7C15ull;
    key ^= key >> 32;
    return size_t(key) & mask;
}
} // namespace

const ContactFinder::Cell* ContactFinder::findCell(int32_t x, int32_t y) const {
    const uint64_t key = cellKey(x, y);
    const size_t mask = cells_.size() - 1;
    for (size_t i = slotOf(key, mask);; i = (i + 1) & mask) {
        const Cell& c = cells_[i];
        if (c.count == kFreeSlot) return nullptr;
        if (c.key == key) return &c;
    }
}

ContactFinder::Cell& ContactFinder::cellAt(int32_t x, int32_t y) {
    const uint64_t key = cellKey(x, y);
    const size_t mask = cells_.size() - 1;
    for (size_t i = slotOf(key, mask);; i = (i + 1) & mask) {
        Cell& c = cells_[i];
        if (c.count == kFreeSlot) {
            if ((used_ + 1) * 2 > cells_.size()) {
                growTable();
                return cellAt(x, y);
            }
            c.key = key;
            c.count = 0;
            c.more = kFreeSlot;
            ++used_;
            return c;
        }
        if (c.key == key) return c;
    }
}

// Rebuilt with only the cells that hold something, so that shapes wandering over a large map
// leave no trail of empty cells behind them.
void ContactFinder::growTable() {
    std::vector<Cell> old;
    old.swap(cells_);
    size_t kept = 0;
    for (const Cell& c : old)
        if (c.count != kFreeSlot && c.count > 0) ++kept;
    size_t size = 64;
    while (size < kept * 4) size *= 2;
    cells_.resize(size);
    for (Cell& c : cells_) c.count = kFreeSlot;
    used_ = 0;
    const size_t mask = size - 1;
    for (const Cell& c : old) {
        if (c.count == kFreeSlot || c.count == 0) continue;
        size_t j = slotOf(c.key, mask);
        while (cells_[j].count != kFreeSlot) j = (j + 1) & mask;
        cells_[j] = c;
        ++used_;
    }
}

} // namespace castra
