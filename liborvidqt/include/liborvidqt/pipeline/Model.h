#pragma once
// The common part of every stage of the droplet pipeline: a parameterless change signal.

#include "libutils/Pimpl.h"

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include <functional>

namespace Vostra::LibOrvidQt::DropletPipeline {

class Model : private etl::utils::noncopyable {
public:
    virtual ~Model();

    // Connects `callback` after the callbacks already connected.
    boost::signals2::connection connectChanged(const std::function<void()>& callback);
    // Runs every connected callback on the calling thread, in connection order; exceptions
    // of the callbacks reach the caller.
    void notifyChanged();

private:
    boost::signals2::signal<void()> m_changed;
};

} // namespace Vostra::LibOrvidQt::DropletPipeline
