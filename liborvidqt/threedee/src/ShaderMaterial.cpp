#include "threedee/ShaderMaterial.h"

#include <Qt3DRender/QEffect>
#include <Qt3DRender/QFilterKey>
#include <Qt3DRender/QGraphicsApiFilter>
#include <Qt3DRender/QMaterial>
#include <Qt3DRender/QParameter>
#include <Qt3DRender/QPointSize>
#include <Qt3DRender/QRenderPass>
#include <Qt3DRender/QShaderProgram>
#include <Qt3DRender/QTechnique>

#include <QUrl>

// Outside any namespace, as the resource compiler's registration function is.
static void registerThreeDeeShaders()
{
    Q_INIT_RESOURCE(shaders);
}

namespace Vostra::ThreeDee {

void registerShaderResources()
{
    registerThreeDeeShaders();
}

namespace {

QUrl shaderUrl(const QString& program, const char* stage)
{
    return QUrl(QStringLiteral("qrc:/shaders/") + program + QLatin1Char('.') + QLatin1String(stage));
}

enum class Stages { WithGeometry, PointSizing };

Qt3DRender::QEffect* makeEffect(const QString& program, Stages stages)
{
    auto* effect = new Qt3DRender::QEffect;
    auto* technique = new Qt3DRender::QTechnique(effect);
    technique->graphicsApiFilter()->setApi(Qt3DRender::QGraphicsApiFilter::OpenGL);
    technique->graphicsApiFilter()->setProfile(Qt3DRender::QGraphicsApiFilter::CoreProfile);
    technique->graphicsApiFilter()->setMajorVersion(3);
    technique->graphicsApiFilter()->setMinorVersion(1);
    auto* filterKey = new Qt3DRender::QFilterKey(technique);
    filterKey->setName(QStringLiteral("renderingStyle"));
    filterKey->setValue(QStringLiteral("forward"));
    technique->addFilterKey(filterKey);

    auto* pass = new Qt3DRender::QRenderPass(technique);
    auto* shader = new Qt3DRender::QShaderProgram(pass);
    shader->setVertexShaderCode(Qt3DRender::QShaderProgram::loadSource(shaderUrl(program, "vert")));
    if (stages == Stages::WithGeometry) {
        shader->setGeometryShaderCode(Qt3DRender::QShaderProgram::loadSource(shaderUrl(program, "geom")));
    } else {
        auto* pointSize = new Qt3DRender::QPointSize(pass);
        pointSize->setSizeMode(Qt3DRender::QPointSize::Programmable);
        pass->addRenderState(pointSize);
    }
    shader->setFragmentShaderCode(Qt3DRender::QShaderProgram::loadSource(shaderUrl(program, "frag")));
    pass->setShaderProgram(shader);
    technique->addRenderPass(pass);
    effect->addTechnique(technique);
    return effect;
}

Qt3DRender::QMaterial* makeMaterial(Qt3DCore::QNode* parent, const QString& program, Stages stages,
                                    const std::vector<std::pair<QString, QVariant>>& parameters)
{
    registerShaderResources();
    auto* material = new Qt3DRender::QMaterial(parent);
    for (const auto& [name, value] : parameters) {
        material->addParameter(new Qt3DRender::QParameter(name, value, material));
    }
    auto* effect = makeEffect(program, stages);
    effect->setParent(material);
    material->setEffect(effect);
    return material;
}

} // namespace

Qt3DRender::QMaterial* makeShaderMaterial(Qt3DCore::QNode* parent, const QString& program,
                                          const std::vector<std::pair<QString, QVariant>>& parameters)
{
    return makeMaterial(parent, program, Stages::WithGeometry, parameters);
}

Qt3DRender::QMaterial* makePointSizingMaterial(Qt3DCore::QNode* parent, const QString& program,
                                               const std::vector<std::pair<QString, QVariant>>& parameters)
{
    return makeMaterial(parent, program, Stages::PointSizing, parameters);
}

Qt3DRender::QParameter* materialParameter(const Qt3DRender::QMaterial* material, const QString& name)
{
    for (auto* parameter : material->parameters()) {
        if (parameter->name() == name) {
            return parameter;
        }
    }
    return nullptr;
}

} // namespace Vostra::ThreeDee
