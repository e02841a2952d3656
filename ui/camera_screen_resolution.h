// Fits the game camera to the real screen every frame (by default the reference 9:16 width
// stays visible, so the board always fits across), or holds the framing a screen's layout gives
// it (`Frame`), and shakes it on request. KeepScale and
// PositionRelativeToScreen use its figures once, when their objects start.
#pragma once

#include "platform/render/camera.h"

namespace bf {

enum class CamState { still = 0, shaking = 1 };

class CameraScreenResolution : public Component {
public:
    Vector2 referenceAspectRatio{9, 16};
    float referenceOrthographicSize = 6.4f;
    bool maintainWidth = true;
    bool onlyScaleThinnerScreen = false;
    int adaptPosition = 0;
    float defaultWidth = 0;
    float defaultHeight = 0;
    Vector3 CameraPos;
    CamState camState = CamState::still;
    float shakeMargin = 1;
    float shakeTime = 1;
    float timerShake = 0;
    Vector3 shakeDirection;
    Ref<Camera> m_Camera;

    float ReferenceAspectRatio() const { return referenceAspectRatio.x / referenceAspectRatio.y; }

    void Init();
    // From now on the camera shows `orthographicSize` world units above and below `centre`
    // (shakes still move it about that point).
    void Frame(Vector2 centre, float orthographicSize);
    void UpdateCam();
    void ShakeCam(Vector3 initialDirection);
    float GetScaleRatio() const;
    float GetAdaptDelta() const;
    float GetOrthographicSize() const;

protected:
    void Awake() override { Init(); }
    void Start() override { UpdateCam(); }
    void Update() override { UpdateCam(); }

private:
    float CameraAspect() const;
    float m_FramedSize = 0;  // 0: the aspect rule above
};

class KeepScale : public Component {
public:
    Ref<CameraScreenResolution> cameraScreenResolution;

protected:
    void Start() override;
};

// Places the object at fractions of the screen (x from the left, y from the bottom) through
// the main camera, keeping its own z.
class PositionRelativeToScreen : public Component {
public:
    Vector3 relativePosRatio;

protected:
    void Start() override;
};

}  // namespace bf
