/*
 * Works out a camera size and position from the screen's aspect and applies them again on each
 * update. Init records the camera's resting position and the reference half extents, which the
 * other figures are derived from, so it must run first. UpdateCam then either rests the camera, by
 * a given framing or by the aspect rule, or swings it about the resting point until the shake time
 * is over.
 */
#include "ui/camera_screen_resolution.h"

#include <cmath>

#include "platform/render/display.h"
#include "platform/render/motion.h"
#include "platform/runtime/log.h"

namespace bf {

void CameraScreenResolution::Init() {
    if (!m_Camera) m_Camera = Camera::main;
    if (Camera* cam = m_Camera.Get()) CameraPos = cam->transform().Position();
    // Half extents in world units: 6.4 high at 9:16 gives 3.6 wide.
    defaultWidth = referenceOrthographicSize * ReferenceAspectRatio();
    defaultHeight = referenceOrthographicSize;
}

float CameraScreenResolution::CameraAspect() const {
    if (const Camera* cam = m_Camera.Get()) return cam->Aspect();
    const Vector2 s = Display::PixelSize();
    return s.x / s.y;
}

float CameraScreenResolution::GetScaleRatio() const { return ReferenceAspectRatio() / CameraAspect(); }

// On a 1:2 screen this is 6.4 - 3.6 / 0.5 = -0.8, times adaptPosition.
float CameraScreenResolution::GetAdaptDelta() const {
    return (defaultHeight - defaultWidth / CameraAspect()) * static_cast<float>(adaptPosition);
}

float CameraScreenResolution::GetOrthographicSize() const { return defaultWidth / CameraAspect(); }

// The timer isn't reset here, so a call during a shake changes its direction but doesn't prolong
// it.
void CameraScreenResolution::ShakeCam(Vector3 initialDirection) {
    if (Motion::Reduced()) return;
    camState = CamState::shaking;
    shakeDirection = initialDirection;
}

void CameraScreenResolution::Frame(Vector2 centre, float orthographicSize) {
    CameraPos = {centre.x, centre.y, CameraPos.z};
    m_FramedSize = orthographicSize;
    // Without this the shake's base would be shifted off the framed centre.
    adaptPosition = 0;
    UpdateCam();
}

void CameraScreenResolution::UpdateCam() {
    Camera* cam = m_Camera.Get();
    if (!cam) return;
    const float adapt = static_cast<float>(adaptPosition);
    if (m_FramedSize > 0) cam->orthographicSize = m_FramedSize;
    if (camState == CamState::still) {
        if (m_FramedSize > 0) {
            cam->transform().SetPosition(CameraPos);
            return;
        }
        const float aspect = CameraAspect();
        if (maintainWidth) {
            // At aspect 0.75 fitting the width gives size 4.8; onlyScaleThinnerScreen keeps 6.4
            // instead.
            cam->orthographicSize = onlyScaleThinnerScreen && aspect > ReferenceAspectRatio() ? referenceOrthographicSize
                                                                                              : GetOrthographicSize();
            // An adapt of 1 holds the top edge: at size 7.2 the camera drops 0.8, so the top stays
            // 6.4 above CameraPos. An adapt of -1 holds the bottom.
            cam->transform().SetPosition({CameraPos.x, CameraPos.y + (defaultHeight - cam->orthographicSize) * adapt, CameraPos.z});
        } else {
            cam->transform().SetPosition(
                {CameraPos.x + (defaultWidth - cam->orthographicSize * aspect) * adapt, CameraPos.y, CameraPos.z});
        }
        return;
    }
    timerShake += Time::DeltaTime();
    const float t = timerShake;
    // Starts at full swing and makes five swings a second, while the factor below shrinks to zero
    // at shakeTime.
    const float a = std::sin((0.5f + t * 10) * 3.14159265358979f);
    // Rebuilt from CameraPos each time, so offsets don't add up.
    const Vector3 base{CameraPos.x, CameraPos.y + (defaultHeight - cam->orthographicSize) * adapt, CameraPos.z};
    transform().SetPosition(base + shakeDirection * (shakeMargin * (shakeTime - t) * a));
    if (shakeTime <= timerShake) {
        camState = CamState::still;
        timerShake = 0;
    }
}

void KeepScale::Start() {
    const CameraScreenResolution* fit = cameraScreenResolution.Get();
    if (!fit) {
        Log::Error("KeepScale on '{}' has no camera fitting to read", gameObject->name);
        return;
    }
    transform().localScale = transform().localScale * fit->GetScaleRatio();
    Vector3 p = transform().Position();
    p.y += fit->GetAdaptDelta();
    transform().SetPosition(p);
}

void PositionRelativeToScreen::Start() {
    const Camera* cam = Camera::main;
    if (!cam) {
        Log::Error("PositionRelativeToScreen on '{}': no main camera", gameObject->name);
        return;
    }
    // For example, the ratio (0.5, 0.9) on a 1080 × 1920 screen is the point (540, 192).
    const Vector2 size = cam->ScreenSize();
    // The ratio's y counts from the bottom of the screen; screen points count from the top.
    const Vector3 world = cam->ScreenToWorldPoint({relativePosRatio.x * size.x, (1 - relativePosRatio.y) * size.y, relativePosRatio.z});
    Vector3 p = transform().Position();
    transform().SetPosition({world.x, world.y, p.z});
}

}  // namespace bf
