#include "platform/contact_finder.h"

#include <algorithm>
#include <cmath>

namespace castra {

namespace {
constexpr uint32_t kFree = ~0u;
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

ContactFinder::Pair ordered(ContactFinder::Id a, ContactFinder::Id b) {
    return a < b ? ContactFinder::Pair{a, b} : ContactFinder::Pair{b, a};
}
} // namespace

ContactFinder::ContactFinder(LayerTest layers) : layers_(layers) {
    keys_.assign(64, 0);
    slots_.assign(64, kFree);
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
    }
    hot_[id].alive = true;
    Proxy& p = proxies_[id];
    p.links.clear();
    p.lists.clear();
    p.cells = CellRange{};
    return id;
}

ContactFinder::Id ContactFinder::addCircle(float radius, int layer, b2Vec2 position) {
    Id id = allocate();
    Proxy& p = proxies_[id];
    p.isCircle = true;
    p.circle = b2CircleShape();
    p.circle.m_radius = radius;
    hot_[id].layer = layer;
    p.position = position;
    place(id);
    return id;
}

ContactFinder::Id ContactFinder::addPolygon(const b2PolygonShape& shape, int layer, b2Vec2 position) {
    Id id = allocate();
    Proxy& p = proxies_[id];
    p.isCircle = false;
    p.polygon = shape;
    hot_[id].layer = layer;
    p.position = position;
    place(id);
    return id;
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
        p.cells = rangeOf(h.box);
        insertCells(id);
        ++liveSmall_;
    }
    ++live_;
    markMoved(id);
}

void ContactFinder::computeBox(Id id) {
    const Proxy& p = proxies_[id];
    b2AABB& box = hot_[id].box;
    if (p.isCircle) {
        // What b2CircleShape::ComputeAABB gives, without the call.
        const float r = p.circle.m_radius;
        box.lowerBound.Set(p.position.x - r, p.position.y - r);
        box.upperBound.Set(p.position.x + r, p.position.y + r);
    } else {
        p.polygon.ComputeAABB(&box, at(p.position), 0);
    }
    box.lowerBound -= b2Vec2(kSlack, kSlack);
    box.upperBound += b2Vec2(kSlack, kSlack);
}

ContactFinder::CellRange ContactFinder::rangeOf(const b2AABB& box) const {
    CellRange r;
    r.x0 = cellOf(box.lowerBound.x);
    r.y0 = cellOf(box.lowerBound.y);
    r.x1 = cellOf(box.upperBound.x);
    r.y1 = cellOf(box.upperBound.y);
    return r;
}

void ContactFinder::remove(Id id, std::vector<Pair>& ended) {
    Proxy& p = proxies_[id];
    Hot& h = hot_[id];
    if (!h.alive) return;
    for (const Link& l : p.links) {
        ended.push_back(ordered(id, l.other));
        auto& theirs = proxies_[l.other].links;
        theirs.erase(std::find_if(theirs.begin(), theirs.end(), [&](const Link& x) { return x.other == id; }));
    }
    p.links.clear();
    if (h.big) {
        big_.erase(std::find(big_.begin(), big_.end(), id));
    } else {
        eraseCells(id);
        --liveSmall_;
    }
    h.alive = false;
    --live_;
    free_.push_back(id);
}

void ContactFinder::move(Id id, b2Vec2 position) {
    Proxy& p = proxies_[id];
    if (p.position.x == position.x && p.position.y == position.y) return;
    p.position = position;
    computeBox(id);
    if (!hot_[id].big) {
        CellRange r = rangeOf(hot_[id].box);
        if (!(r == p.cells)) {
            eraseCells(id);
            proxies_[id].cells = r;
            insertCells(id);
        } else {
            const b2AABB box = hot_[id].box;
            for (uint32_t l : p.lists)
                for (Entry& e : lists_[l])
                    if (e.id == id) {
                        e.box = box;
                        break;
                    }
        }
    }
    markMoved(id);
}

void ContactFinder::markMoved(Id id) {
    Hot& h = hot_[id];
    if (h.moved) return;
    h.moved = true;
    moved_.push_back(id);
}

void ContactFinder::step() {
    ++stepCount_;
    begun_.clear();
    ended_.clear();
    // A pair of which both sides moved is looked at once, by the side with the higher id.
    for (Id m : moved_)
        if (hot_[m].alive) collide(m);
    for (Id m : moved_) hot_[m].moved = false;
    moved_.clear();
    std::sort(begun_.begin(), begun_.end());
    std::sort(ended_.begin(), ended_.end());
}

bool ContactFinder::overlap(Id a, Id b) const {
    if (!b2TestOverlap(hot_[a].box, hot_[b].box)) return false;
    return shapesOverlap(proxies_[a], proxies_[b]);
}

bool ContactFinder::shapesOverlap(const Proxy& p, const Proxy& q) {
    if (p.isCircle && q.isCircle) return circlesOverlap(p.position, p.circle.m_radius, q.position, q.circle.m_radius);
    return b2TestOverlap(p.shape(), 0, q.shape(), 0, at(p.position), at(q.position));
}

void ContactFinder::collide(Id m) {
    Proxy& p = proxies_[m];
    Hot& h = hot_[m];
    // The pairs it was in: still touching?
    for (size_t k = 0; k < p.links.size();) {
        Id x = p.links[k].other;
        if ((hot_[x].moved && x < m) || overlap(m, x)) {
            ++k;
            continue;
        }
        ended_.push_back(ordered(m, x));
        auto& theirs = proxies_[x].links;
        theirs.erase(std::find_if(theirs.begin(), theirs.end(), [&](const Link& l) { return l.other == m; }));
        p.links.erase(p.links.begin() + static_cast<std::ptrdiff_t>(k));
    }
    // New partners near it.
    ++query_;
    h.seen = query_;
    const b2AABB box = h.box;
    CellRange r = h.big ? rangeOf(h.box) : p.cells;
    if (!h.big) {
        for (uint32_t l : p.lists)
            for (const Entry& e : lists_[l])
                if (e.id != m && b2TestOverlap(box, e.box)) consider(m, e.id);
    } else if (r.cells() <= liveSmall_) {
        for (int32_t x = r.x0; x <= r.x1; ++x)
            for (int32_t y = r.y0; y <= r.y1; ++y)
                if (const std::vector<Entry>* list = cell(x, y))
                    for (const Entry& e : *list) consider(m, e.id);
    } else {
        for (Id other = 0; other < hot_.size(); ++other)
            if (hot_[other].alive && !hot_[other].big) consider(m, other);
    }
    for (Id other : big_) consider(m, other);
}

void ContactFinder::consider(Id self, Id other) {
    Hot& o = hot_[other];
    if (o.seen == query_) return;
    o.seen = query_;
    if (o.moved && other < self) return; // that one looks at this pair itself
    const Hot& h = hot_[self];
    if (!b2TestOverlap(h.box, o.box)) return;
    if (!layers_(h.layer, o.layer)) return;
    if (touching(self, other)) return;
    if (!shapesOverlap(proxies_[self], proxies_[other])) return;
    link(self, other);
    begun_.push_back(ordered(self, other));
}

bool ContactFinder::touching(Id a, Id b) const {
    const auto& links = proxies_[a].links;
    auto it = std::lower_bound(links.begin(), links.end(), b, [](const Link& l, Id v) { return l.other < v; });
    return it != links.end() && it->other == b;
}

void ContactFinder::link(Id a, Id b) {
    auto add = [&](Id self, Id other) {
        auto& links = proxies_[self].links;
        auto it = std::lower_bound(links.begin(), links.end(), other,
                                   [](const Link& l, Id v) { return l.other < v; });
        links.insert(it, Link{other, stepCount_});
    };
    add(a, b);
    add(b, a);
}

void ContactFinder::collectAt(b2Vec2 point, std::vector<Id>& out) const {
    auto test = [&](Id id) {
        const Proxy& p = proxies_[id];
        if (p.shape()->TestPoint(at(p.position), point)) out.push_back(id);
    };
    int32_t x = cellOf(point.x);
    int32_t y = cellOf(point.y);
    if (const std::vector<Entry>* list = cell(x, y))
        for (const Entry& e : *list) test(e.id);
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
                if (const std::vector<Entry>* list = cell(x, y))
                    for (const Entry& e : *list) test(e.id);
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

void ContactFinder::insertCells(Id id) {
    const CellRange r = proxies_[id].cells;
    for (int32_t x = r.x0; x <= r.x1; ++x)
        for (int32_t y = r.y0; y <= r.y1; ++y) {
            // The list is found before the shape's own lists are read: finding it may move them.
            const uint32_t l = cellList(x, y);
            lists_[l].push_back({id, hot_[id].box});
            proxies_[id].lists.push_back(l);
        }
}

void ContactFinder::eraseCells(Id id) {
    Proxy& p = proxies_[id];
    for (uint32_t l : p.lists) {
        std::vector<Entry>& list = lists_[l];
        auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.id == id; });
        if (it == list.end()) continue;
        *it = list.back();
        list.pop_back();
    }
    p.lists.clear();
}

namespace {
size_t slotOf(uint64_t key, size_t mask) {
    key ^= key >> 29;
    key *= 0x9E3779B97F4A7C15ull;
    key ^= key >> 32;
    return size_t(key) & mask;
}
} // namespace

const std::vector<ContactFinder::Entry>* ContactFinder::cell(int32_t x, int32_t y) const {
    const uint64_t key = cellKey(x, y);
    const size_t mask = keys_.size() - 1;
    for (size_t i = slotOf(key, mask);; i = (i + 1) & mask) {
        if (slots_[i] == kFree) return nullptr;
        if (keys_[i] == key) return &lists_[slots_[i]];
    }
}

uint32_t ContactFinder::cellList(int32_t x, int32_t y) {
    const uint64_t key = cellKey(x, y);
    size_t mask = keys_.size() - 1;
    for (size_t i = slotOf(key, mask);; i = (i + 1) & mask) {
        if (slots_[i] == kFree) {
            if ((used_ + 1) * 2 > keys_.size()) {
                growTable();
                return cellList(x, y);
            }
            keys_[i] = key;
            slots_[i] = static_cast<uint32_t>(lists_.size());
            lists_.emplace_back();
            ++used_;
            return slots_[i];
        }
        if (keys_[i] == key) return slots_[i];
    }
}

// Rebuilt with only the cells that hold something, so that shapes wandering over a large map
// leave no trail of empty cells behind them.
void ContactFinder::growTable() {
    std::vector<uint64_t> oldKeys;
    std::vector<uint32_t> oldSlots;
    std::vector<std::vector<Entry>> oldLists;
    oldKeys.swap(keys_);
    oldSlots.swap(slots_);
    oldLists.swap(lists_);
    size_t kept = 0;
    for (size_t i = 0; i < oldKeys.size(); ++i)
        if (oldSlots[i] != kFree && !oldLists[oldSlots[i]].empty()) ++kept;
    size_t size = 64;
    while (size < kept * 4) size *= 2;
    keys_.assign(size, 0);
    slots_.assign(size, kFree);
    used_ = 0;
    const size_t mask = size - 1;
    std::vector<uint32_t> moved(oldLists.size(), kFree);
    for (size_t i = 0; i < oldKeys.size(); ++i) {
        if (oldSlots[i] == kFree || oldLists[oldSlots[i]].empty()) continue;
        size_t j = slotOf(oldKeys[i], mask);
        while (slots_[j] != kFree) j = (j + 1) & mask;
        keys_[j] = oldKeys[i];
        slots_[j] = static_cast<uint32_t>(lists_.size());
        moved[oldSlots[i]] = slots_[j];
        lists_.push_back(std::move(oldLists[oldSlots[i]]));
        ++used_;
    }
    // A shape only stands in lists that hold it, so every list it names is kept.
    for (Id id = 0; id < proxies_.size(); ++id)
        if (hot_[id].alive)
            for (uint32_t& l : proxies_[id].lists) l = moved[l];
}

} // namespace castra
