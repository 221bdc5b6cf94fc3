// The lose screen: retry.
#pragma once

#include "ui/ScreenUI.h"

namespace Korvel
{

class ScreenLevelLose : public ScreenUI
{
public:
    Engine::Button* btnRetry = nullptr;

    void Start() override { OnInit(); }
    void OnInit();
    void OnClickRetry();
    // Presses retry (nothing once it has been pressed).
    bool OnBackKey() override;

private:
    bool m_Initialised = false;
};

} // namespace Korvel
