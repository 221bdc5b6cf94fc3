// The main camera and its orthographic extents, recorded by the hub when it initialises.
#pragma once

#include "engine/Camera.h"

namespace Korvel
{

// Keeps one set of camera extents in statics for code that needs the visible area: the height
// comes from the orthographic size and the width from height times aspect, both as they stand when
// SetMainCam is called.
class CameraHelper
{
public:
    static inline Engine::Camera* MainCam = nullptr;
    static inline float MainCamHalfHeight = 0.0f;
    static inline float MainCamHeight = 0.0f;
    static inline float MainCamHalfWidth = 0.0f;
    static inline float MainCamWidth = 0.0f;

    static void SetMainCam(Engine::Camera* camera)
    {
        MainCam = camera;
        // A null camera clears MainCam but leaves the earlier extents as they were.
        if (!camera)
        {
            return;
        }
        MainCamHalfHeight = camera->orthographicSize;
        MainCamHeight = MainCamHalfHeight * 2.0f;
        // A size of 5 at aspect 1.5 gives a half width of 7.5 and a width of 15.
        MainCamHalfWidth = MainCamHalfHeight * camera->Aspect();
        MainCamWidth = MainCamHalfWidth * 2.0f;
    }
    static void Reset()
    {
        MainCam = nullptr;
        MainCamHalfHeight = MainCamHeight = MainCamHalfWidth = MainCamWidth = 0.0f;
    }
};

} // namespace Korvel
