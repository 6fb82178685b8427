#pragma once
// The autoplayer: plays the camp as a reasonable player would, through the buttons, taps and
// handlers a player uses. It opens the shop, buys a building of every kind and steers each
// onto free ground with the pad's arrows until the confirm button takes it, pays jewels to
// finish some constructions and waits for the others, and hires soldiers within the housing.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace castra {

class Engine;
class GameObject;
class Scene;

struct AutoplayReport {
    int placed[5] = {0, 0, 0, 0, 0}; // buildings placed by the autoplayer, by kind
    int finishedWithJewels = 0;
    int refused = 0; // purchases the camp refused (gold, a full registry)
    int hires = 0;   // hire buttons pressed that hired someone
    long frames = 0;
    bool completed = false; // the whole plan ran (not cut short by the frame limit)
};

class Autoplayer {
  public:
    explicit Autoplayer(Engine& engine);
    ~Autoplayer();

    // Acts between two frames (presses, taps, checks). False once the plan is over.
    bool beforeFrame();
    bool done() const;

    const AutoplayReport& report() const { return report_; }
    // The closing summary: buildings, soldiers, gold and jewels.
    std::string summary() const;

    // Plays until the plan is over or `frameLimit` frames have run (0: a generous cap).
    static AutoplayReport run(Engine& engine, long frameLimit, std::ostream* summaryOut);

  private:
    // One step of the plan: called once a frame until it says it is done.
    using Task = std::function<bool()>;
    void plan();
    void push(Task t) { tasks_.push_back(std::move(t)); }
    void wait(int frames);
    void waitFor(std::function<bool()> condition, int maxFrames, std::string what);
    void buy(int kind, bool payJewels);
    void hireAll(bool turtle);
    void log(const std::string& line) const;

    // Presses a visible, interactable button of the named object, as a finger would.
    bool press(const std::string& objectName);
    bool visible(const std::string& objectName) const;
    Scene* scene() const;

    Engine& engine_;
    std::vector<Task> tasks_;
    size_t next_ = 0;
    AutoplayReport report_;
};

} // namespace castra
