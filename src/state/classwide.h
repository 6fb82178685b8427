#pragma once
// Every class-wide field of the game, with its initial value. The behaviours inherit these
// structs, so TopManager::step is a static member of TopManager once TopManager exists.
// (This header is a placeholder for the interface; the fields are filled in below.)

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ref.h"

namespace castra {

// Visits every class-wide field under its "Class.field" name, in declaration order.
class ClassWideVisitor {
public:
    virtual ~ClassWideVisitor() = default;
    virtual void field(std::string_view name, int32_t& v) = 0;
    virtual void field(std::string_view name, float& v) = 0;
    virtual void field(std::string_view name, bool& v) = 0;
    virtual void array(std::string_view name, std::span<int32_t> v) = 0;
    virtual void array(std::string_view name, std::span<float> v) = 0;
    // Lists and arrays of references to scene objects (dumped as object names or null).
    virtual void refs(std::string_view name, std::span<ObjRef> v) = 0;
    virtual void refList(std::string_view name, std::vector<ObjRef>& v) = 0;
    // Named constants, visited read-only.
    virtual void constant(std::string_view name, int32_t v) = 0;
};

void visitClassWide(ClassWideVisitor& v);

// Program start: every field takes its initial value again.
void resetClassWideState();

} // namespace castra
