#pragma once

// Connects the battle tables to the resource updater: after an update the action and effect
// tables are dropped and read again on their next use (the debuff table is kept), and all three
// go at shutdown. Called once per application start, before it runs.
void installBattleServices();
