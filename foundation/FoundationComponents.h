#pragma once
// Registers the foundation's scene components and its settings asset with the component registry.
namespace ik {

/// Registers Maintainer, ManagerSound, ManagerPool, ItemPool, ManagerSwipe, LanguageSetterText,
/// LanguageSetterImage, ManagerAds, ManagerAnalytics, SettingsPanel and the ServiceSettings asset (once).
void RegisterFoundationComponents();

}  // namespace ik
