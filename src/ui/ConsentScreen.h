// The consent screen: a full veil with a turning loading icon, then the panel with its text, the
// privacy-policy button and the accept button. The consent controller says what shows.
#pragma once

#include "services/ConsentController.h"

#include <memory>

namespace Korvel
{

namespace Engine
{
class Button;
class Node;
} // namespace Engine

class ConsentScreen final : public IConsentScreen
{
public:
    Engine::Node* canvasConsent = nullptr;
    Engine::Node* loadingObj = nullptr;
    Engine::Node* panelConsent = nullptr;
    Engine::Button* btnConsentURL = nullptr;
    Engine::Button* btnAccept = nullptr;
    Engine::Button* btnDecline = nullptr;

    // Built as the canvas's last child, so it covers everything; hidden until asked.
    static std::shared_ptr<ConsentScreen> Build(Engine::Node& canvas);

    void ShowCanvas(bool show) override;
    void ShowPanel(bool show) override;
    void ShowLoading(bool show) override;
    void SetLoadingRotation(float degrees) override;
    void SetButtons(std::function<void()> onPrivacy, std::function<void()> onAccept,
                    std::function<void()> onDecline) override;
};

} // namespace Korvel
