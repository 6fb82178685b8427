#pragma once
// The device: data folder, language, memory, quitting, web addresses and adverts.

#include <functional>
#include <memory>
#include <string>

namespace castra {

class Log;

// The advertising service: asked whether an advert is loaded and told to show it.
class AdProvider {
public:
    virtual ~AdProvider() = default;
    virtual bool isLoaded() = 0;
    virtual void show() = 0;
};

// The built-in provider: there is never an advert.
class NoAdsProvider : public AdProvider {
public:
    bool isLoaded() override { return false; }
    void show() override {}
};

enum class SystemLanguage { English, French, Other };

class Device {
public:
    explicit Device(Log& log);

    // The persistent data folder (created on first use).
    const std::string& persistentDataPath() const { return dataPath_; }
    void setPersistentDataPath(std::string path) { dataPath_ = std::move(path); }

    SystemLanguage systemLanguage() const { return language_; }
    void setSystemLanguage(SystemLanguage l) { language_ = l; }
    // "fr", "fr_FR.UTF-8", "fr-CA" are French; "en..." English; anything else Other.
    static SystemLanguage languageFromCode(const std::string& code);

    // The device's memory, read from the system when the device is made.
    int systemMemorySizeMB() const { return memoryMB_; }
    // The machine's physical memory in MB (2048 when the system will not say).
    static int physicalMemoryMB();
    void setSystemMemorySizeMB(int mb) { memoryMB_ = mb; }

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Opens an http or https address with the system's browser; anything else is refused
    // and logged. Returns whether the address was handed on.
    bool OpenURL(const std::string& url);
    static bool isWebAddress(const std::string& url);
    // How an address is opened (the window backend installs one; headless only logs).
    void setUrlOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }

    AdProvider& ads() { return *ads_; }
    void setAdProvider(std::unique_ptr<AdProvider> p) { ads_ = std::move(p); }

private:
    Log& log_;
    std::string dataPath_;
    SystemLanguage language_ = SystemLanguage::English;
    int memoryMB_ = physicalMemoryMB();
    bool quitRequested_ = false;
    std::function<void(const std::string&)> opener_;
    std::unique_ptr<AdProvider> ads_;
};

} // namespace castra
