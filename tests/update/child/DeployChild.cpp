// Installs a prepared version and exits: the process that the kill test cuts off mid-install.
//   update_deploy_child <writable dir> <version> <hash table file>
// Every body of the table must be in <writable dir>/cache already.
#include <cstdio>

#include "Classes/net/update/AssetsStorage.h"
#include "engine/files/FileSystem.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: update_deploy_child WRITABLE VERSION TABLE\n");
        return 2;
    }
    auto table = kv::FileSystem::readFile(argv[3]);
    if (!table) return 2;
    AssetsStorage::InstallPlan plan;
    plan.version = argv[2];
    plan.hashTableText.assign(table->begin(), table->end());
    parseHashTable(plan.hashTableText, plan.remote);
    for (const auto& [name, item] : plan.remote) plan.items.push_back(item);
    return AssetsStorage(argv[1]).install(plan) ? 0 : 1;
}
