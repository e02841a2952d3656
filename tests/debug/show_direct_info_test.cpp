/*
 * Checks that the component uses the canvas on its own object or makes one from the prefab, and
 * that it rewrites its label only when the text changes.
 */
#include "debug/show_direct_info.h"

#include <gtest/gtest.h>

namespace bf {
namespace {

Prefab LabelCanvas() {
    return Prefab{"InfoCanvas", [](GameObject& root) {
                      root.AddComponent<Canvas>();
                      CreateGameObject("Text", &root)->AddComponent<Label>();
                  }};
}

TEST(ShowDirectInfoTest, MakesItsCanvasWhenMissingAndRewritesTheLabelOnlyOnChange) {
    Runtime runtime;
    GameObject* holder = CreateGameObject("Info");
    // Kept inactive while the component is added, so that canvasPrefab is already set when
    // activation makes the component look for its canvas.
    holder->SetActive(false);
    auto* info = holder->AddComponent<ShowDirectInfo>();
    info->canvasPrefab = LabelCanvas();
    holder->SetActive(true);
    ASSERT_NE(info->m_Canvas, nullptr);
    ASSERT_NE(info->m_Text, nullptr);
    EXPECT_EQ(info->m_Canvas->gameObject->transform.Parent(), &holder->transform);

    info->SetText(42);
    EXPECT_EQ(info->m_Text->text, "42");
    info->m_Text->text = "touched elsewhere";
    // The comparison is with the last text given to SetText, not with the label, and the number 42
    // counts as the same text as "42".
    info->SetText(std::string("42"));  // unchanged: the label is left alone
    EXPECT_EQ(info->m_Text->text, "touched elsewhere");
    info->SetText(2.5);
    EXPECT_EQ(info->m_Text->text, "2.5");
}

TEST(ShowDirectInfoTest, AnObjectWithItsOwnCanvasKeepsIt) {
    Runtime runtime;
    GameObject* holder = CreateGameObject("Info");
    holder->SetActive(false);
    holder->AddComponent<Canvas>();
    CreateGameObject("Text", holder)->AddComponent<Label>();
    auto* info = holder->AddComponent<ShowDirectInfo>();
    info->canvasPrefab = LabelCanvas();
    holder->SetActive(true);
    EXPECT_EQ(info->m_Canvas, holder->GetComponent<Canvas>());
    // The one child is the Text made above; an instance of the prefab would have been a second.
    EXPECT_EQ(holder->transform.ChildCount(), 1u);
}

}  // namespace
}  // namespace bf
