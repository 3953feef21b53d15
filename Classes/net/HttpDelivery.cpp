/*
 * Keeps a map from client address to the id of its director frame listener. The listener captures
 * the raw client pointer and calls it on every frame, so the client must outlive it.
 */
#include "Classes/net/HttpDelivery.h"

#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"

HttpDelivery& HttpDelivery::instance() {
    static HttpDelivery* delivery = new HttpDelivery();
    return *delivery;
}

void HttpDelivery::ensure(kv::HttpClient& client) {
    kv::Director& director = kv::Director::instance();
    // A client not seen before gets 0 from operator[], which stands for no listener yet; a new id
    // overwrites the map entry in place.
    int& id = listeners_[&client];
    if (id != 0 && director.hasFrameListener(id)) return;
    kv::HttpClient* c = &client;
    id = director.addFrameListener([c](float) { c->deliverAnswers(); });
}

void HttpDelivery::stop(kv::HttpClient& client) {
    auto it = listeners_.find(&client);
    if (it == listeners_.end()) return;
    kv::Director::instance().removeFrameListener(it->second);
    listeners_.erase(it);
}
