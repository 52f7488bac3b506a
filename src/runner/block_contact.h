// What a contact with a block does to the runner: collecting, breaking, knocking back.
#pragma once

struct Block;
struct Runner;

enum class ContactProbe { Landing, Front };

bool isItem(const Block& block);
void collectItem(Runner& r, Block& block);
void knockBackFromAbove(Runner& r, const Block& block);
// A lit or fallen runner breaks what its gauges pay for and bounces off the rest.
void litContact(Runner& r, Block& block, ContactProbe probe);
