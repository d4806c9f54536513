#include "liborvidqt/pipeline/Model.h"

namespace Vostra::LibOrvidQt::DropletPipeline {

Model::~Model() = default;

boost::signals2::connection Model::connectChanged(const std::function<void()>& callback)
{
    return m_changed.connect(callback);
}

void Model::notifyChanged()
{
    m_changed();
}

} // namespace Vostra::LibOrvidQt::DropletPipeline
