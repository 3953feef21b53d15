#pragma once

// Script snippets the item objects and the user data run besides the pool notifications.
namespace itemnotify {

// After an equipment piece changed hands: the city's bag and hero markers.
constexpr const char kCheckBagAndHero[] =
    "require ('ceremony/checkStatus') \t\tcheckBag() \t\tcheckHero()";
// After a hero arrived outside the login.
constexpr const char kCheckHero[] = "require ('ceremony/checkStatus') \t\tcheckHero()";
// Before the line-up is announced.
constexpr const char kGuideData[] = "require ('ceremony/data/player_guide_data')";

// Runs a snippet unless notifications are muted (the registry discarding its objects).
void RunSnippet(const char* code);

}  // namespace itemnotify
