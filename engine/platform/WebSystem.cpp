/*
 * Writes each answer into its shared operation during OnFrame, so a waiting routine sees done turn
 * true on the main thread.
 */
#include "engine/platform/WebSystem.h"

#include "engine/core/World.h"

namespace engine {

WebSystem::~WebSystem() {
    client.CancelAll();
}

void WebSystem::OnFrame(float, float) {
    client.Poll();
}

std::shared_ptr<WebOperation> WebSystem::Start(WebRequestDef request) {
    auto operation = std::make_shared<WebOperation>();
    // The lambda's own reference keeps the operation alive after the caller drops theirs.
    operation->id = client.Send(std::move(request), [operation](const WebResponse& response) {
        operation->response = response;
        operation->done = true;
    });
    return operation;
}

WebSystem* WebSystem::Current() {
    World* world = World::Current();
    return world ? world->GetSystem<WebSystem>() : nullptr;
}

} // namespace engine
