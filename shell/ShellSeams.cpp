#include "shell/ShellSeams.h"

#include "engine/core/Log.h"

#include <memory>

namespace game {

namespace {
std::unique_ptr<ShellSeams>& Slot() {
    static std::unique_ptr<ShellSeams> seams = std::make_unique<ShellSeams>();
    return seams;
}
} // namespace

ShellSeams& Seams() {
    return *Slot();
}

void ResetSeams() {
    Slot() = std::make_unique<ShellSeams>();
}

void LogShellEvent(std::string_view name) {
    if (Seams().logEvent)
        Seams().logEvent(name);
    else
        engine::Log::Debug("[Shell] Event: " + std::string(name));
}

} // namespace game
